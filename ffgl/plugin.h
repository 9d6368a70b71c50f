// One running plugin instance as the host sees it: parameter access, the GL lifecycle, frames, and
// what the host tells it (viewport, time, beat, connection).
#pragma once

#include <cmath>

#include "ffgl/abi.h"
#include "ffgl/plugin_manager.h"

class CFFGLPlugin : public CFFGLPluginManager {
 public:
  // Every call answers FF_SUCCESS or FF_FAIL.
  virtual ffgl::FFUInt32 initGL(const ffgl::FFGLViewportStruct& viewport) = 0;
  virtual ffgl::FFUInt32 deInitGL() = 0;
  virtual ffgl::FFUInt32 processOpenGL(const ffgl::ProcessOpenGLStruct& frame) = 0;

  // Float access covers every kind except text and file; text access only those two.
  virtual ffgl::FFUInt32 setFloatParameter(ffgl::FFUInt32 index, float value) = 0;
  virtual ffgl::FFUInt32 getFloatParameter(ffgl::FFUInt32 index, float* value) const = 0;
  virtual ffgl::FFUInt32 setTextParameter(ffgl::FFUInt32 index, const char* text) = 0;
  // Null for an index without a record or a parameter that holds no text.
  virtual const char* getTextParameter(ffgl::FFUInt32 index) const = 0;

  // The library is unloading with this instance still alive: let any thread of the instance go
  // without joining it, since joining there can deadlock (the Windows loader lock). False when a
  // thread may still use the instance, which must then stay in memory.
  virtual bool releaseThreads() { return true; }

  // A short name for hosts with little room; null means none.
  virtual const char* getShortName() const { return nullptr; }

  // A time or beat value that is not finite is ignored: the last finite one stays, so one bad call
  // cannot poison the clocks and the physics that integrate over it.
  void setHostTime(double seconds) {
    if (std::isfinite(seconds)) hostTime_ = seconds;
  }
  double hostTime() const { return hostTime_; }
  void setBeatInfo(float bpm, float barPhase) {
    if (std::isfinite(bpm)) bpm_ = bpm;
    if (std::isfinite(barPhase)) barPhase_ = barPhase;
  }
  float bpm() const { return bpm_; }
  float barPhase() const { return barPhase_; }
  void resize(const ffgl::FFGLViewportStruct& viewport) { viewport_ = viewport; }
  const ffgl::FFGLViewportStruct& viewport() const { return viewport_; }
  void connect() { connected_ = true; }
  void disconnect() { connected_ = false; }
  bool connected() const { return connected_; }

 private:
  ffgl::FFGLViewportStruct viewport_{};
  double hostTime_ = 0;
  float bpm_ = 120;
  float barPhase_ = 0;
  bool connected_ = false;
};
