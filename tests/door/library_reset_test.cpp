// The library reset puts every module's state back to program start: each
// is changed here, then one reset must undo all of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/screen.h"
#include "console/sysop.h"
#include "console/window.h"
#include "console/window_record.h"
#include "door/doorclose.h"
#include "door/door_start.h"
#include "door/dooropen.h"
#include "door/dropfile_common.h"
#include "door/dropfiles.h"
#include "door/library_reset.h"
#include "gatewright/session.h"
#include "harness/door_state.h"
#include "harness/recording_sink.h"
#include "platform/clock.h"
#include "platform/closing_lines.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"
#include "serial/com.h"
#include "serial/line.h"
#include "term/caller_keys.h"
#include "term/caller_utf8.h"
#include "gatewright/output.h"

namespace {

}  // namespace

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
    CallerKeys.ReadyKeys = "x";
    CallerKeys.Reader.Take(27, CallerKeys.ReadyKeys);
    CallerUtf8 = true;
    CallerLine.Stdio = true;
    SetFakeClock(EpochMsOf(2026, 3, 10, 12, 0, 0));
    MarkSessionStart();
    AddClosingLine("a closing line");
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    ASSERT_EQ(write(keyboard[1], "k", 1), 1);
    static bool keyboardAsked;
    keyboardAsked = false;
    SetLocalKeyboard(keyboard[0], [] { return keyboardAsked = true; });
    static bool terminateHandlerRan;
    terminateHandlerRan = false;
    SetTerminateHandler([] { terminateHandlerRan = true; });
    int16_t status = 0;
    ComSetPort(3, 0x3E8, 7, status);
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
    EXPECT_EQ(CallerKeys.ReadyKeys, "");
    EXPECT_FALSE(CallerKeys.Reader.Pending());
    EXPECT_FALSE(CallerUtf8);
    EXPECT_FALSE(CallerLine.Stdio);
    EXPECT_FALSE(FakeClockActive());
    // The session anchor is gone: the first use marks today's midnight.
    EXPECT_LT(SessionSecond(), 86400);
    EXPECT_EQ(ClosingLinesWritten(), "");
    // The wait no longer asks the keyboard it was given.
    EXPECT_EQ(WaitForEvents(0), 0u);
    EXPECT_FALSE(keyboardAsked);
    // No terminate handler: a forced end ends the program at once.
    EXPECT_THROW(RunTerminateHandler(), ProgramEnd);
    EXPECT_FALSE(terminateHandlerRan);
    close(keyboard[0]);
    close(keyboard[1]);
    unsigned address = 0;
    int irq = 0;
    ComPortEntry(3, address, irq);
    EXPECT_EQ(address, 0x3E8u);
    EXPECT_EQ(irq, 4);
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
