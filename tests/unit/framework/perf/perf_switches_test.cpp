// The process-wide switches: which of FX_PERF and the "perf_on" markers turn the log on, which
// folder it then writes to, and how often they are looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/perf/perf_switches.h"
#include "tests/support/docs_folders.h"

namespace {

using perf_test::DocsFolders;

struct SwitchCase {
  const char* what;
  bool variable;
  std::vector<size_t> markerFiles, markerFolders;
  bool on;
  int folder;  // index of the folder written to; -1 for none
};

TEST(PerfSwitches, VariableAndMarkersChooseTheFolder) {
  const SwitchCase cases[] = {
      {"neither", false, {}, {}, false, -1},
      {"FX_PERF alone", true, {}, {}, true, 0},
      {"marker file in the third folder", false, {2}, {}, true, 2},
      {"marker folder in the second folder", false, {}, {1}, true, 1},
      {"FX_PERF and a marker", true, {2}, {}, true, 2},
      {"markers in two folders", false, {2}, {1}, true, 1},
  };
  for (const SwitchCase& c : cases) {
    DocsFolders docs;
    for (size_t f : c.markerFiles) docs.add_marker_file(f);
    for (size_t f : c.markerFolders) docs.add_marker_folder(f);
    framework::perf::PerfSwitches switches;
    switches.folder = "stale/";
    framework::perf::refresh_switches(switches, 100.0, docs.sources(&c.variable));
    EXPECT_EQ(switches.on, c.on) << c.what;
    EXPECT_EQ(switches.folder, c.folder < 0 ? std::string() : docs.folders()[c.folder]) << c.what;
    EXPECT_DOUBLE_EQ(switches.nextCheck, 103.0) << c.what;
  }
}

TEST(PerfSwitches, VariableWithoutDocumentsFoldersHasNowhereToWrite) {
  const bool variable = true;
  framework::perf::PerfSwitches switches;
  framework::perf::refresh_switches(switches, 0.0,
                                    {[&] { return variable; }, [] { return std::vector<std::string>(); }});
  EXPECT_TRUE(switches.on);
  EXPECT_EQ(switches.folder, "");
}

TEST(PerfSwitches, LookedAtAgainOnlyWhenDueOrFarAhead) {
  DocsFolders docs;
  bool variable = false;
  const framework::perf::PerfSources sources = docs.sources(&variable);
  framework::perf::PerfSwitches switches;
  framework::perf::refresh_switches(switches, 50.0, sources);
  variable = true;

  framework::perf::refresh_switches(switches, 52.99, sources);
  EXPECT_FALSE(switches.on) << "checked again before three seconds passed";
  framework::perf::refresh_switches(switches, 53.0, sources);
  EXPECT_TRUE(switches.on);
  EXPECT_DOUBLE_EQ(switches.nextCheck, 56.0);

  // A clock that went back would otherwise leave the switches frozen until it caught up.
  variable = false;
  framework::perf::refresh_switches(switches, 46.0, sources);
  EXPECT_TRUE(switches.on) << "10 s ahead is still plausible";
  framework::perf::refresh_switches(switches, 45.9, sources);
  EXPECT_FALSE(switches.on);
  EXPECT_DOUBLE_EQ(switches.nextCheck, 48.9);
}

}  // namespace
