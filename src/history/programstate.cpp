/*
 * Defines the program-wide variables and puts them back to their start-up values; initialisers and
 * reset repeat the same values and must agree.
 */
#include "programstate.h"

bool captureArmed;
bool captureSuppressed;
qint32 captureSlot = -1;
qint32 searchStart;
qint32 searchLength;
qint32 foundPos;
qint32 hopCount;
qint32 entryStart;
bool windowShown;
bool minimizeOnStart = true;
bool firstTick = true;
bool ctrlLatched;
WindowHandle previousForeground;
TForm1* Form1;
IncrementWindow* sub_f;
IndentWindow* s_f;

void resetProgramState()
{
    captureArmed = false;
    captureSuppressed = false;
    captureSlot = -1;
    searchStart = 0;
    searchLength = 0;
    foundPos = 0;
    hopCount = 0;
    entryStart = 0;
    windowShown = false;
    minimizeOnStart = true;
    firstTick = true;
    ctrlLatched = false;
    previousForeground = 0;
    // Only the pointers are dropped here; the windows they pointed to are not deleted.
    Form1 = nullptr;
    sub_f = nullptr;
    s_f = nullptr;
}
