/*
 * Builds the ImGui parameter panel from a plugin's parameter list and keeps it in step with a
 * running instance. panel_items orders the parameters group by group and picks a widget for each
 * FFGL type. Panel keeps one value and one visibility flag per parameter, indexed like params_,
 * and finds a parameter's slot from its pointer's offset into params_. Widgets never call the
 * plugin: they queue settings, and apply_pending, called by the render loop, sends them, records
 * them and rereads every value. read_events updates visibility from the plugin's event list.
 */
#include "apps/tarn-live/panel.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace tarn_live {

using hosting::ParamInfo;
using hosting::ParamSetting;

namespace {

const char* widget_name(Widget widget) {
  switch (widget) {
    case Widget::slider: return "slider";
    case Widget::checkbox: return "checkbox";
    case Widget::button: return "button";
    case Widget::combo: return "combo";
    case Widget::text_field: return "text field";
    case Widget::file_field: return "file field";
    // none breaks out, so the return below also covers any value outside the enum.
    case Widget::none: break;
  }
  return "none";
}

Widget widget_for(ffgl::FFUInt32 type) {
  switch (type) {
    case ffgl::FF_TYPE_BOOLEAN: return Widget::checkbox;
    case ffgl::FF_TYPE_EVENT: return Widget::button;
    case ffgl::FF_TYPE_OPTION: return Widget::combo;
    case ffgl::FF_TYPE_TEXT: return Widget::text_field;
    case ffgl::FF_TYPE_FILE: return Widget::file_field;
    // Audio buffers are the host's to fill.
    case ffgl::FF_TYPE_BUFFER: return Widget::none;
    // Every other type, integers and ranges alike, gets a slider; draw_item rounds integer values.
    default: return Widget::slider;
  }
}

// %g gives the shortest form, so 0.5 prints as 0.5 and 1.0 as 1, for the --list-panel table and
// the tooltips.
std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Accepted when the parameter lists no extensions or the file's extension matches one
// case-insensitively; listed extensions are compared with a dot added, so PNG matches photo.png.
bool accepted(const ParamInfo& p, const std::filesystem::path& file) {
  if (p.extensions.empty()) return true;
  const std::string extension = lower(file.extension().string());
  return std::any_of(p.extensions.begin(), p.extensions.end(),
                     [&](const std::string& e) { return extension == "." + lower(e); });
}

}  // namespace

std::vector<PanelItem> panel_items(const std::vector<ParamInfo>& params) {
  // The empty group is seeded first so ungrouped parameters lead; other groups follow in order of
  // first appearance, and each keeps the plugin's order. Groups A, '', A, B give '' first, then
  // both A rows, then B.
  std::vector<std::string> groups{""};
  for (const ParamInfo& p : params) {
    if (std::find(groups.begin(), groups.end(), p.group) == groups.end()) groups.push_back(p.group);
  }
  std::vector<PanelItem> items;
  for (const std::string& group : groups) {
    for (const ParamInfo& p : params) {
      // Items point into params, which must outlive the returned list.
      if (p.group == group) items.push_back(PanelItem{&p, widget_for(p.type)});
    }
  }
  return items;
}

void print_panel(const std::vector<PanelItem>& items, FILE* out) {
  std::fprintf(out, "index\tname\tdisplay name\tgroup\twidget\trange\tchoices\ttooltip\n");
  for (const PanelItem& item : items) {
    const ParamInfo& p = *item.param;
    std::string choices;
    // Option element names and file extensions share the choices column, joined by '; '.
    for (const hosting::OptionElement& element : p.elements) choices += (choices.empty() ? "" : "; ") + element.name;
    for (const std::string& extension : p.extensions) choices += (choices.empty() ? "" : "; ") + extension;
    std::fprintf(out, "%u\t%s\t%s\t%s\t%s\t%s..%s\t%s\t%s\n", p.index, p.name.c_str(), p.displayName.c_str(),
                 p.group.c_str(), widget_name(item.widget), number(p.min).c_str(), number(p.max).c_str(),
                 choices.c_str(), p.tooltip.c_str());
  }
}

// Values start at the declared defaults and visibility; read_values later replaces the values with
// what the instance reports. Without a preset path, Save and Load use preset.json in the working
// folder.
Panel::Panel(std::string plugin_name, const std::vector<ParamInfo>& params, std::string preset_path)
    : pluginName_(std::move(plugin_name)),
      params_(params),
      items_(panel_items(params)),
      values_(params.size()),
      visible_(params.size(), true),
      presetPath_(preset_path.empty() ? "preset.json" : std::move(preset_path)) {
  for (size_t i = 0; i < params.size(); ++i) {
    values_[i] = ParamValue{params[i].defaultValue, params[i].defaultText};
    visible_[i] = params[i].visible;
  }
  std::error_code error;
  // A working folder that cannot be read leaves folder_ empty instead of throwing.
  folder_ = std::filesystem::current_path(error).string();
}

void Panel::read_values(const hosting::Instance& instance) {
  for (size_t i = 0; i < params_.size(); ++i) {
    const ffgl::FFMixed answer = instance.call(ffgl::FF_GET_PARAMETER, hosting::mixed_uint(params_[i].index));
    // A plugin that does not answer keeps the value last sent (or the default).
    if (hosting::is_text_kind(params_[i].type)) {
      if (!hosting::is_failure(answer)) values_[i].text = hosting::text_of(answer);
    } else if (answer.UIntValue != ffgl::FF_FAIL) {
      values_[i].number = hosting::float_of(answer);
    }
  }
}

void Panel::read_events(const hosting::Instance& instance) {
  // The first call passes no buffer and answers the count; the second fills a buffer of that size.
  ffgl::GetParamEventsStruct request{0, nullptr};
  const ffgl::FFUInt32 count = instance.call(ffgl::FF_GET_PARAMETER_EVENTS, &request).UIntValue;
  if (count == ffgl::FF_FAIL || count == 0) return;
  std::vector<ffgl::ParamEventStruct> events(count);
  request = {count, events.data()};
  if (instance.call(ffgl::FF_GET_PARAMETER_EVENTS, &request).UIntValue != ffgl::FF_SUCCESS) return;
  // The plugin may report fewer events than it counted, so the list is trimmed to numEvents and
  // never grown past count.
  events.resize(std::min<size_t>(request.numEvents, count));
  for (const ffgl::ParamEventStruct& event : events) {
    // Only visibility changes are acted on; the plugin is asked for the new visibility, and an
    // FF_FAIL answer keeps the old flag.
    if (!(event.eventFlags & ffgl::FF_EVENT_FLAG_VISIBILITY)) continue;
    for (size_t i = 0; i < params_.size(); ++i) {
      if (params_[i].index != event.ParameterNumber) continue;
      const ffgl::FFUInt32 answer =
          instance.call(ffgl::FF_GET_PARAM_VISIBILITY, hosting::mixed_uint(params_[i].index)).UIntValue;
      if (answer != ffgl::FF_FAIL) visible_[i] = answer != ffgl::FF_FALSE;
    }
  }
}

void Panel::reset_all() {
  for (const PanelItem& item : items_) {
    const ParamInfo& p = *item.param;
    // Host-filled buffers and event buttons have no state to restore, so they are skipped.
    if (item.widget == Widget::none || item.widget == Widget::button) continue;
    queue(ParamSetting{&p, p.defaultValue, p.defaultText});
  }
}

void Panel::apply_pending(const hosting::Instance& instance) {
  // Events sent as 1 on the previous call are released now with a 0, so a button press reaches the
  // plugin as one apply of 1 followed by one of 0.
  for (size_t index : heldEvents_) pending_.push_back(ParamSetting{&params_[index], 0.0f, ""});
  heldEvents_.clear();
  std::vector<ParamSetting> pending;
  // The queue is swapped out before sending, leaving pending_ empty for widgets to fill during the
  // next frame.
  std::swap(pending, pending_);
  for (const ParamSetting& setting : pending) {
    try {
      hosting::apply_setting(instance, setting, "tarn-live");
    } catch (const std::runtime_error& refused) {
      // A refusal becomes the panel's red status line instead of ending the run, and the value is
      // still recorded below.
      status_ = refused.what();
      statusIsError_ = true;
    }
    const size_t i = static_cast<size_t>(setting.param - params_.data());
    values_[i] = ParamValue{setting.value, setting.text};
    if (setting.param->type == ffgl::FF_TYPE_EVENT && setting.value != 0.0f) heldEvents_.push_back(i);
  }
  // Rereading after any change shows what the plugin kept rather than what was sent.
  if (!pending.empty()) read_values(instance);
}

void Panel::draw(float width, float height, const std::string& status_line) {
  // Pinned to the right edge at full height, kPanelWidth wide, in ImGui's units.
  ImGui::SetNextWindowPos(ImVec2(width - kPanelWidth, 0.0f), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(kPanelWidth, height), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.85f);
  ImGui::Begin(pluginName_.c_str(), nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  // A negative width leaves 150 units at the right of each row for its label.
  ImGui::PushItemWidth(-150.0f);
  ImGui::TextUnformatted(status_line.c_str());
  draw_presets();
  if (ImGui::Button("Reset all")) reset_all();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Every parameter back to its default; right-click a row for one");
  ImGui::Separator();
  // Items come group by group (panel_items), the ungrouped first: a header opens each group.
  bool open = true;
  std::string group;
  for (const PanelItem& item : items_) {
    if (item.param->group != group) {
      group = item.param->group;
      // A collapsed header hides its group's rows until the group changes; this relies on items_
      // holding each group's rows together, as panel_items builds them.
      open = group.empty() || ImGui::CollapsingHeader(group.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
    }
    // Rows the plugin hid are skipped but keep their values.
    if (open && visible_[static_cast<size_t>(item.param - params_.data())]) draw_item(item);
  }
  ImGui::PopItemWidth();
  ImGui::End();
}

void Panel::draw_presets() {
  ImGui::InputText("##preset", &presetPath_);
  ImGui::SameLine();
  if (ImGui::Button("Save")) {
    try {
      write_preset_file(presetPath_, preset());
      status_ = "saved " + presetPath_;
      statusIsError_ = false;
    } catch (const std::runtime_error& failure) {
      status_ = failure.what();
      statusIsError_ = true;
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("Load")) {
    try {
      // Load only queues settings, which reach the plugin at the next apply_pending; a file that
      // fails to read queues nothing.
      for (const ParamSetting& setting : read_preset_file(params_, presetPath_)) queue(setting);
      status_ = "loaded " + presetPath_;
      statusIsError_ = false;
    } catch (const std::runtime_error& failure) {
      status_ = failure.what();
      statusIsError_ = true;
    }
  }
  if (!status_.empty()) {
    const ImVec4 colour = statusIsError_ ? ImVec4(1.0f, 0.45f, 0.4f, 1.0f) : ImVec4(0.6f, 0.9f, 0.6f, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextWrapped("%s", status_.c_str());
    ImGui::PopStyleColor();
  }
}

void Panel::draw_item(const PanelItem& item) {
  const ParamInfo& p = *item.param;
  ParamValue& value = values_[static_cast<size_t>(item.param - params_.data())];
  const char* label = p.displayName.empty() ? p.name.c_str() : p.displayName.c_str();
  // The parameter index scopes ImGui IDs, so rows with equal labels, and each row's '##path' and
  // 'reset' items, stay distinct.
  ImGui::PushID(static_cast<int>(p.index));
  switch (item.widget) {
    case Widget::slider: {
      float v = value.number;
      const bool whole = p.type == ffgl::FF_TYPE_INTEGER;
      // Without a usable range (min not below max) a drag field replaces the slider, moving 0.01
      // per pixel.
      const bool changed = p.min < p.max ? ImGui::SliderFloat(label, &v, p.min, p.max, whole ? "%.0f" : "%.3f")
                                         : ImGui::DragFloat(label, &v, 0.01f);
      // Integers are rounded before sending, so 2.6 goes out as 3.
      if (changed) queue(ParamSetting{&p, whole ? std::round(v) : v, ""});
      break;
    }
    case Widget::checkbox: {
      bool on = value.number != 0.0f;
      if (ImGui::Checkbox(label, &on)) queue(ParamSetting{&p, on ? 1.0f : 0.0f, ""});
      break;
    }
    case Widget::button:
      if (ImGui::Button(label)) queue(ParamSetting{&p, 1.0f, ""});
      break;
    case Widget::combo: {
      // The shown choice is the last element whose value equals the current number exactly; with
      // no match the box shows empty.
      const hosting::OptionElement* chosen = nullptr;
      for (const hosting::OptionElement& element : p.elements) {
        if (element.value == value.number) chosen = &element;
      }
      if (ImGui::BeginCombo(label, chosen ? chosen->name.c_str() : "")) {
        for (const hosting::OptionElement& element : p.elements) {
          if (ImGui::Selectable(element.name.c_str(), &element == chosen)) queue(ParamSetting{&p, element.value, ""});
        }
        ImGui::EndCombo();
      }
      break;
    }
    case Widget::text_field:
      // Text fields send at every keystroke, unlike file paths below.
      if (ImGui::InputText(label, &value.text)) queue(ParamSetting{&p, 0.0f, value.text});
      break;
    case Widget::file_field:
      // A path is sent once typed, not at every keystroke.
      ImGui::InputText("##path", &value.text);
      if (ImGui::IsItemDeactivatedAfterEdit()) queue(ParamSetting{&p, 0.0f, value.text});
      ImGui::SameLine();
      if (ImGui::Button("...")) {
        // choosing_ marks which row owns the popup, since only that row draws the chooser.
        choosing_ = &p;
        const std::filesystem::path current = std::filesystem::path(value.text).parent_path();
        std::error_code error;
        // The chooser opens in the current file's folder when it exists, otherwise where it last
        // was.
        if (!value.text.empty() && std::filesystem::is_directory(current, error)) folder_ = current.string();
        ImGui::OpenPopup("Choose a file");
      }
      ImGui::SameLine();
      ImGui::TextUnformatted(label);
      if (choosing_ == &p) draw_file_chooser();
      break;
    case Widget::none: ImGui::TextDisabled("%s (set by the host)", label); break;
  }
  draw_help(item);
  ImGui::PopID();
}

// The tooltip on hover and the reset on right-click, for the row's last widget.
void Panel::draw_help(const PanelItem& item) {
  const ParamInfo& p = *item.param;
  // Buttons and host-filled rows have no default to show or reset.
  if (item.widget == Widget::none || item.widget == Widget::button) return;
  std::string fallback;
  // The default is described in the row's own terms: the option's name, on or off, the number, or
  // the quoted text.
  if (item.widget == Widget::combo) {
    for (const hosting::OptionElement& element : p.elements) {
      if (element.value == p.defaultValue) fallback = element.name;
    }
  } else if (item.widget == Widget::checkbox) {
    fallback = p.defaultValue != 0.0f ? "on" : "off";
  } else if (item.widget == Widget::slider) {
    fallback = number(p.defaultValue);
  } else {
    fallback = p.defaultText.empty() ? "empty" : "'" + p.defaultText + "'";
  }
  if (ImGui::IsItemHovered()) {
    const std::string help =
        (p.tooltip.empty() ? "" : p.tooltip + "\n") + "Default " + fallback + "; right-click to reset";
    ImGui::SetTooltip("%s", help.c_str());
  }
  // Reset sets the shown value at once as well as queuing it, so the row shows the default before
  // the plugin answers.
  if (ImGui::BeginPopupContextItem("reset")) {
    if (ImGui::MenuItem(("Reset to default (" + fallback + ")").c_str())) {
      values_[static_cast<size_t>(&p - params_.data())] = ParamValue{p.defaultValue, p.defaultText};
      queue(ParamSetting{&p, p.defaultValue, p.defaultText});
    }
    ImGui::EndPopup();
  }
}

void Panel::draw_file_chooser() {
  // Returns unless a file row opened the chooser and its popup is showing.
  if (!choosing_ || !ImGui::BeginPopupModal("Choose a file", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  const ParamInfo& p = *choosing_;
  ImGui::TextUnformatted(folder_.c_str());
  std::vector<std::filesystem::directory_entry> entries;
  std::error_code error;
  // A folder that cannot be listed yields no entries, leaving only '..'; folders are always
  // listed, files only when accepted.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    std::error_code kind_error;
    if (entry.is_directory(kind_error) || accepted(p, entry.path())) entries.push_back(entry);
  }
  // Sorted by full path, so the listing keeps one order from frame to frame.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  ImGui::BeginChild("entries", ImVec2(420.0f, 300.0f), true);
  std::string next_folder;
  if (ImGui::Selectable("..")) next_folder = std::filesystem::path(folder_).parent_path().string();
  for (const auto& entry : entries) {
    std::error_code kind_error;
    const bool folder = entry.is_directory(kind_error);
    const std::string name = entry.path().filename().string() + (folder ? "/" : "");
    if (!ImGui::Selectable(name.c_str())) continue;
    if (folder) {
      next_folder = entry.path().string();
    } else {
      values_[static_cast<size_t>(&p - params_.data())].text = entry.path().string();
      queue(ParamSetting{&p, 0.0f, entry.path().string()});
      choosing_ = nullptr;
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::EndChild();
  // A chosen folder is applied after the loop, so this frame finishes drawing the old listing.
  if (!next_folder.empty()) folder_ = next_folder;
  // Clear sends an empty path and closes the chooser.
  if (ImGui::Button("Clear")) {
    values_[static_cast<size_t>(&p - params_.data())].text.clear();
    queue(ParamSetting{&p, 0.0f, ""});
    choosing_ = nullptr;
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (ImGui::Button("Cancel")) {
    choosing_ = nullptr;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace tarn_live
