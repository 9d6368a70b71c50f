// The parameter panel: one widget per plugin parameter, made from the parameter list as a host
// reads it (group, display name, tooltip, kind, range, option elements, file extensions), under one
// collapsible header per group; rows the plugin marks invisible are left out. Edits, resets to the
// default included, are queued and sent to the plugin at the start of the next frame; presets are
// saved and loaded from it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "apps/tarn-live/preset.h"
#include "hosting/loaded_plugin.h"
#include "hosting/params.h"

namespace tarn_live {

constexpr int kPanelWidth = 380;

enum class Widget { slider, checkbox, button, combo, text_field, file_field, none };

struct PanelItem {
  const hosting::ParamInfo* param = nullptr;
  Widget widget = Widget::none;
};

// In the order the panel shows them: the ungrouped parameters first, then each group where its first
// parameter comes, all of its parameters together, each group in host order.
std::vector<PanelItem> panel_items(const std::vector<hosting::ParamInfo>& params);
// One row per item under a header row: index, name, display name, group, widget, range, choices,
// tooltip.
void print_panel(const std::vector<PanelItem>& items, FILE* out);

class Panel {
 public:
  Panel(std::string plugin_name, const std::vector<hosting::ParamInfo>& params, std::string preset_path);

  // Reads every value back from the plugin (code 9).
  void read_values(const hosting::Instance& instance);
  // Sends the queued changes (code 8) and reads back what the plugin holds.
  void apply_pending(const hosting::Instance& instance);
  // Takes the plugin's pending parameter events (code 46) and re-reads the visibility (code 45) of
  // the parameters they name.
  void read_events(const hosting::Instance& instance);
  // Queues every parameter's default.
  void reset_all();
  void queue(const hosting::ParamSetting& setting) { pending_.push_back(setting); }

  // The panel window along the right edge of a window width x height (ImGui's units), the
  // program's own status line at its top.
  void draw(float width, float height, const std::string& status_line);
  std::string preset() const { return preset_text(pluginName_, params_, values_); }

 private:
  void draw_item(const PanelItem& item);
  void draw_help(const PanelItem& item);
  void draw_file_chooser();
  void draw_presets();

  std::string pluginName_;
  const std::vector<hosting::ParamInfo>& params_;
  std::vector<PanelItem> items_;
  std::vector<ParamValue> values_;
  std::vector<bool> visible_;
  std::vector<hosting::ParamSetting> pending_;
  std::vector<size_t> heldEvents_;  // events pressed last frame, released this one
  std::string presetPath_;
  std::string status_;
  bool statusIsError_ = false;
  // The file chooser: which parameter it fills and the folder it shows.
  const hosting::ParamInfo* choosing_ = nullptr;
  std::string folder_;
};

}  // namespace tarn_live
