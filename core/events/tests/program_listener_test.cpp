/*
 * Checks the set of listeners that CGeneralProgramListenerAccu keeps for each event family. Each
 * test builds its own accu and stack listeners, changes the sets through the Add and Remove calls,
 * and reads them back through the accessors. The tests pin down the results for repeated, null and
 * unregistered listeners, the separation of the families, and the initial enabled state.
 */
#include <gtest/gtest.h>

#include "core/events/program_listener.h"

namespace {

// Derives from each listener interface so that one object can be passed to any Add call; the empty
// body compiles only while the interfaces have no pure virtual methods.
struct Listener : IObjectListener, IProjectListener, IPlayStateListener, IMarkerListener, IApplicationStateListener,
                  IPositionListener, IQZVideoModeListener {};

TEST(ProgramListenerAccu, EachFamilyHoldsAListenerOnce) {
    CGeneralProgramListenerAccu accu;
    Listener l;
    EXPECT_TRUE(accu.AddObjectListener(&l));
    // Adding a registered listener again still reports success, but the set stays at one entry, so
    // a single Remove is enough to clear it.
    EXPECT_TRUE(accu.AddObjectListener(&l));
    EXPECT_EQ(accu.ObjectListeners().size(), 1u);
    EXPECT_TRUE(accu.RemoveObjectListener(&l));
    EXPECT_FALSE(accu.RemoveObjectListener(&l));
    EXPECT_TRUE(accu.ObjectListeners().empty());
    EXPECT_FALSE(accu.AddObjectListener(nullptr));
}

TEST(ProgramListenerAccu, FamiliesAreSeparate) {
    CGeneralProgramListenerAccu accu;
    Listener a, b;
    accu.AddProjectListener(&a);
    accu.AddPlayStateListener(&a);
    accu.AddMarkerListener(&b);
    accu.AddApplicationStateListener(&a);
    accu.AddPositionListener(&b);
    accu.AddVideoModeListener(&a);
    accu.AddVideoModeListener(&b);
    EXPECT_TRUE(accu.ObjectListeners().empty());
    EXPECT_EQ(accu.ProjectListeners().size(), 1u);
    EXPECT_EQ(accu.PlayStateListeners().size(), 1u);
    EXPECT_EQ(accu.MarkerListeners().size(), 1u);
    EXPECT_EQ(accu.ApplicationStateListeners().size(), 1u);
    EXPECT_EQ(accu.PositionListeners().size(), 1u);
    EXPECT_EQ(accu.VideoModeListeners().size(), 2u);
    // Listener a is registered in other families but not for markers, so a false here shows that
    // Remove looks only in its own family.
    EXPECT_FALSE(accu.RemoveMarkerListener(&a));
    EXPECT_TRUE(accu.RemoveMarkerListener(&b));
    EXPECT_TRUE(accu.RemovePositionListener(&b));
    EXPECT_TRUE(accu.RemoveProjectListener(&a));
    EXPECT_TRUE(accu.RemovePlayStateListener(&a));
    EXPECT_TRUE(accu.RemoveApplicationStateListener(&a));
    EXPECT_TRUE(accu.RemoveVideoModeListener(&b));
}

// A copy taken for a walk stays valid while the set changes.
TEST(ProgramListenerAccu, CopiesSurviveChangesOfTheSet) {
    CGeneralProgramListenerAccu accu;
    Listener a, b;
    accu.AddObjectListener(&a);
    accu.AddObjectListener(&b);
    // Plain auto makes walk a separate object even if the accessor returned a reference; the later
    // Remove must not shrink it.
    const auto walk = accu.ObjectListeners();
    accu.RemoveObjectListener(&a);
    EXPECT_EQ(walk.size(), 2u);
    EXPECT_EQ(accu.ObjectListeners().size(), 1u);
}

TEST(ProgramListenerAccu, EnabledAfterConstruction) {
    CGeneralProgramListenerAccu accu;
    EXPECT_TRUE(accu.IsEnabled());
    accu.SetEnabled(false);
    EXPECT_FALSE(accu.IsEnabled());
}

}  // namespace
