// Parameters declared once, as rows of their owner's table (the framework's, the brand layer's, an
// effect's). The rows follow the owner's id enum, the host list is made from them in that order, and
// code reads values back by id, so a misspelt parameter does not compile. A parameter's uniform
// carries its name; its kind declares it (ffgl::Param).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/abi.h"
#include "ffgl/param.h"

namespace framework {

using Names = std::vector<std::string>;
using Values = std::vector<float>;

enum class ParamKind { range, option, toggle, text, file };

// The groups hosts show parameters in, in the order a panel lists them.
inline constexpr const char* kGroupStyle = "Style";
inline constexpr const char* kGroupLabels = "Labels";
inline constexpr const char* kGroupDetection = "Detection";
inline constexpr const char* kGroupMotion = "Motion & Frame";
inline constexpr const char* kGroupLogo = "Logo";

// A parameter as the host first sees it.
struct ParamDefinition {
  const char* name;
  ParamKind kind;
  float value;          // a range's default, an option's default index, a toggle's 0 or 1
  float min, max;       // a range's limits
  Names (*names)();     // an option's elements, a file's extensions
  const char* text;     // a text's default
  const char* group;    // one of the kGroup names
  const char* tooltip;  // one line: what it does, its unit and range
  Values (*values)() = nullptr;  // an option's element values when they are not 0, 1, 2, ...
};

// Where a row goes and what a host says about it on hover.
struct ParamHelp {
  const char* group;
  const char* tooltip;
};

template <class Id>
struct ParamRow {
  Id id;
  ParamDefinition definition;
};

template <class Id>
constexpr ParamRow<Id> range_param(Id id, const char* name, float value, float min, float max, ParamHelp help) {
  return {id, {name, ParamKind::range, value, min, max, nullptr, "", help.group, help.tooltip}};
}

template <class Id>
constexpr ParamRow<Id> option_param(Id id, const char* name, size_t index, Names (*elements)(), ParamHelp help) {
  return {id, {name, ParamKind::option, static_cast<float>(index), 0, 0, elements, "", help.group, help.tooltip}};
}

// An option whose elements carry the given values (see ffgl::ParamOption).
template <class Id>
constexpr ParamRow<Id> option_param(Id id, const char* name, size_t index, Names (*elements)(), Values (*values)(),
                                    ParamHelp help) {
  return {id,
          {name, ParamKind::option, static_cast<float>(index), 0, 0, elements, "", help.group, help.tooltip, values}};
}

template <class Id>
constexpr ParamRow<Id> toggle_param(Id id, const char* name, bool on, ParamHelp help) {
  return {id, {name, ParamKind::toggle, on ? 1.0f : 0.0f, 0, 1, nullptr, "", help.group, help.tooltip}};
}

template <class Id>
constexpr ParamRow<Id> text_param(Id id, const char* name, const char* text, ParamHelp help) {
  return {id, {name, ParamKind::text, 0, 0, 0, nullptr, text, help.group, help.tooltip}};
}

template <class Id>
constexpr ParamRow<Id> file_param(Id id, const char* name, Names (*extensions)(), ParamHelp help) {
  return {id, {name, ParamKind::file, 0, 0, 0, extensions, "", help.group, help.tooltip}};
}

// One row per id, row i for id i: what each table's static_assert checks.
template <class Id, size_t N>
constexpr bool rows_follow_ids(const ParamRow<Id> (&rows)[N]) {
  if (N != static_cast<size_t>(Id::count)) return false;
  for (size_t i = 0; i < N; ++i) {
    if (static_cast<size_t>(rows[i].id) != i) return false;
  }
  return true;
}

// The parameter object a row declares, with its group and tooltip. An option's default index past its
// elements picks the last.
std::unique_ptr<ffgl::Param> make_param(const ParamDefinition& definition);

// A parameter object with the id of the row it came from, for the effect to record where it lands.
template <class Id>
struct Declared {
  Id id;
  std::unique_ptr<ffgl::Param> param;
};

// The host index of a row that this effect left out.
constexpr ffgl::FFUInt32 kUndeclared = 0xFFFFFFFFu;

// Where an owner's rows landed in an effect's host list.
template <class Id>
struct ParamIndices {
  std::array<ffgl::FFUInt32, static_cast<size_t>(Id::count)> at = undeclared();

  ffgl::FFUInt32& operator[](Id id) { return at[static_cast<size_t>(id)]; }
  ffgl::FFUInt32 operator[](Id id) const { return at[static_cast<size_t>(id)]; }

  static std::array<ffgl::FFUInt32, static_cast<size_t>(Id::count)> undeclared() {
    std::array<ffgl::FFUInt32, static_cast<size_t>(Id::count)> none;
    none.fill(kUndeclared);
    return none;
  }
};

}  // namespace framework
