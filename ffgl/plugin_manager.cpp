/*
 * Keeps records_ as the host's parameter table and events_ as a queue of changes waiting for the
 * host. The setters edit a record by index and, when asked to notify, raiseEvent queues or merges
 * a flag that takeParamEvents later hands over.
 */
#include "ffgl/plugin_manager.h"

#include <algorithm>

using namespace ffgl;

const ParamRecord* CFFGLPluginManager::paramRecord(FFUInt32 index) const {
  return index < records_.size() ? &records_[index] : nullptr;
}

FFUInt32 CFFGLPluginManager::declareParam(ParamRecord record) {
  records_.push_back(std::move(record));
  // The index is the position just appended, so the first declared record is 0.
  return static_cast<FFUInt32>(records_.size() - 1);
}

bool CFFGLPluginManager::setParamDisplayName(FFUInt32 index, const std::string& name, bool notify) {
  if (index >= records_.size()) return false;
  records_[index].displayName = name;
  if (notify) raiseEvent(index, FF_EVENT_FLAG_DISPLAY_NAME);
  return true;
}

bool CFFGLPluginManager::setParamVisibility(FFUInt32 index, bool visible, bool notify) {
  if (index >= records_.size()) return false;
  records_[index].visible = visible;
  if (notify) raiseEvent(index, FF_EVENT_FLAG_VISIBILITY);
  return true;
}

bool CFFGLPluginManager::setParamGroup(FFUInt32 index, const std::string& group) {
  if (index >= records_.size()) return false;
  records_[index].group = group;
  return true;
}

bool CFFGLPluginManager::setParamElementValue(FFUInt32 index, FFUInt32 element, float value) {
  if (index >= records_.size() || element >= records_[index].elements.size()) return false;
  records_[index].elements[element].value = value;
  return true;
}

void CFFGLPluginManager::raiseEvent(FFUInt32 index, uint64_t flags) {
  // A parameter that already has an event pending gets the new flag OR-ed in. So a display-name
  // change followed by a visibility change yields one event carrying both flags.
  auto it = std::find_if(events_.begin(), events_.end(),
                         [index](const ParamEventStruct& e) { return e.ParameterNumber == index; });
  if (it != events_.end()) {
    it->eventFlags |= flags;
    return;
  }
  ParamEventStruct event{};
  event.ParameterNumber = index;
  event.eventFlags = flags;
  events_.push_back(event);
}

FFUInt32 CFFGLPluginManager::takeParamEvents(ParamEventStruct* out, FFUInt32 capacity) {
  // Capacity may be smaller than the queue; the rest stays queued for a later call, and capacity 0
  // writes nothing.
  const FFUInt32 count = std::min(capacity, pendingParamEventCount());
  std::copy(events_.begin(), events_.begin() + count, out);
  events_.erase(events_.begin(), events_.begin() + count);
  return count;
}
