// The library reset puts every module's state back to program start: each
// is changed here, then one reset must undo all of it.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/sysop.h"
#include "console/window.h"
#include "console/window_record.h"
#include "platform/clock.h"
#include "door/doorclose.h"
#include "door/dooropen.h"
#include "door/dropfiles.h"
#include "door/library_reset.h"
#include "door/session.h"
#include "harness/recording_sink.h"
#include "serial/line.h"
#include "term/caller_keys.h"
#include "term/output.h"

TEST(LibraryReset, PutsEveryModuleBackToProgramStart) {
    ResetDoorLibrary();
    RecordingSink sink;
    SinkInUse outer(sink);  // left in place past the reset on purpose

    DoorSession.CallerName = "SOMEONE";
    DoorSession.BaudRate = 2400;
    ASSERT_TRUE(DoorStart.ConfigFile.Open(LFALL_SOURCE_DIR "/sample/lfall.cfg"));
    DoorStart.IrqToken = "IRQ=5";
    DoorStart.AddressToken = "ADDR=&H3F8";
    DoorCloseRecord.DropFileWritten = true;
    DropFiles.CallerWasRemote = true;
    CallerKeys.HeldKey = "x";
    CallerLine.Stdio = true;
    SetFakeClock(EpochMsOf(2026, 3, 10, 12, 0, 0));
    QueueLocalKeys("k");
    DefineDoorWindows();
    TextScreen[0] = 'Z';

    ResetDoorLibrary();

    EXPECT_EQ(DoorSession.CallerName, "");
    EXPECT_EQ(DoorSession.BaudRate, DoorSessionRecord{}.BaudRate);
    EXPECT_FALSE(DoorStart.ConfigFile.IsOpen());
    EXPECT_EQ(DoorStart.IrqToken, "");
    EXPECT_EQ(DoorStart.AddressToken, "");
    EXPECT_FALSE(DoorCloseRecord.DropFileWritten);
    EXPECT_FALSE(DropFiles.CallerWasRemote);
    EXPECT_EQ(CallerKeys.HeldKey, "");
    EXPECT_FALSE(CallerLine.Stdio);
    EXPECT_FALSE(FakeClockActive());
    EXPECT_FALSE(LocalKeyPending());
    EXPECT_EQ(Windows[0].Top, WindowUndefined);
    EXPECT_EQ(Windows[1].Top, WindowUndefined);
    EXPECT_NE(TextScreen[0], 'Z');
    // The live sink is back: nothing more reaches the recording one (a
    // local session, so the live sink sends nothing either).
    DoorSession.BaudRate = 1;
    SendRemote("after");
    LocalPrint("after", 0);
    EXPECT_EQ(sink.caller, "");
    EXPECT_EQ(sink.local, "");
}
