// Display-name and visibility changes reach the host through pending events only when raised with
// notification; the describing layer keeps one merged event per parameter.
#include <gtest/gtest.h>

#include "tests/support/kinds_effect.h"

namespace {

using namespace ffgl;
using tv_test::KindsEffect;

// Events come back in the order of each parameter's first notified change: kStyle's visibility
// change came first, so kStyle leads even though kCaption was renamed before kStyle's second
// change.
TEST(ParamEvents, SilentChangesRaiseNothingNotifiedOnesMergePerParameterAndAreTakenOnce) {
  KindsEffect effect;
  EXPECT_EQ(effect.pendingParamEventCount(), 0u);  // setupEffect renamed silently
  // The last argument false makes the change silent: the record changes, as the check below shows,
  // but no event is queued.
  EXPECT_TRUE(effect.setParamVisibility(tv_test::kSpacing, false, false));
  EXPECT_EQ(effect.pendingParamEventCount(), 0u);
  EXPECT_FALSE(effect.paramRecord(tv_test::kSpacing)->visible);

  EXPECT_TRUE(effect.setParamVisibility(tv_test::kStyle, false, true));
  EXPECT_TRUE(effect.setParamDisplayName(tv_test::kCaption, "Words", true));
  EXPECT_TRUE(effect.setParamDisplayName(tv_test::kStyle, "Look", true));
  // The effect rejects this index, so the call returns false and adds no event.
  EXPECT_FALSE(effect.setParamDisplayName(tv_test::kKindsCount, "None", true));
  // There are three notified changes on two parameters. kStyle's visibility and name changes merge
  // into one event, so the count is 2.
  ASSERT_EQ(effect.pendingParamEventCount(), 2u);

  ParamEventStruct events[4] = {};
  // A capacity of 1 takes only the oldest event, whose flags hold both of kStyle's changes.
  // kCaption's event stays pending.
  EXPECT_EQ(effect.takeParamEvents(events, 1), 1u);
  EXPECT_EQ(events[0].ParameterNumber, static_cast<FFUInt32>(tv_test::kStyle));
  EXPECT_EQ(events[0].eventFlags, FF_EVENT_FLAG_VISIBILITY | FF_EVENT_FLAG_DISPLAY_NAME);
  EXPECT_EQ(effect.takeParamEvents(events, 4), 1u);
  EXPECT_EQ(events[0].ParameterNumber, static_cast<FFUInt32>(tv_test::kCaption));
  EXPECT_EQ(events[0].eventFlags, FF_EVENT_FLAG_DISPLAY_NAME);
  // Taken events are removed, so a further call finds none.
  EXPECT_EQ(effect.takeParamEvents(events, 4), 0u);
  EXPECT_EQ(effect.paramRecord(tv_test::kStyle)->displayName, "Look");
}

}  // namespace
