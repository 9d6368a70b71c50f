// The parameter records a plugin presents to the host, in declaration order (the host's index is
// the position), and the display-name and visibility changes the host has not collected yet.
#pragma once

#include <string>
#include <vector>

#include "ffgl/abi.h"
#include "ffgl/param_record.h"

class CFFGLPluginManager {
 public:
  virtual ~CFFGLPluginManager() = default;

  ffgl::FFUInt32 paramCount() const { return static_cast<ffgl::FFUInt32>(records_.size()); }
  // Null for an index without a record.
  const ffgl::ParamRecord* paramRecord(ffgl::FFUInt32 index) const;

  // The setters answer false for an index without a record. With notify, the host is told through
  // the pending parameter events.
  bool setParamDisplayName(ffgl::FFUInt32 index, const std::string& name, bool notify);
  bool setParamVisibility(ffgl::FFUInt32 index, bool visible, bool notify);
  bool setParamGroup(ffgl::FFUInt32 index, const std::string& group);
  bool setParamElementValue(ffgl::FFUInt32 index, ffgl::FFUInt32 element, float value);

  ffgl::FFUInt32 pendingParamEventCount() const { return static_cast<ffgl::FFUInt32>(events_.size()); }
  // Moves up to capacity pending events into out, oldest first; answers how many were written.
  ffgl::FFUInt32 takeParamEvents(ffgl::ParamEventStruct* out, ffgl::FFUInt32 capacity);

 protected:
  // Appends a record; answers its index.
  ffgl::FFUInt32 declareParam(ffgl::ParamRecord record);

 private:
  void raiseEvent(ffgl::FFUInt32 index, uint64_t flags);

  std::vector<ffgl::ParamRecord> records_;
  std::vector<ffgl::ParamEventStruct> events_;  // at most one per parameter, flags merged
};
