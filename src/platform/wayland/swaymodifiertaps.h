#pragma once

#include <memory>
#include <thread>

#include <QByteArray>

#include "platform/modifiertaps.h"

// The taps sway reports over its IPC socket: the lines `--setup-sway` prints
// bind the release of each lone Ctrl and Shift to a no-op command that names
// the key (swayipc::tapCommand), and sway sends a binding event to every
// client subscribed to them. The socket is read on a thread of its own, so
// that each tap is timed as it arrives even while the GUI thread is busy;
// the taps are then reported on the object's thread.
class SwayModifierTaps : public ModifierTaps {
    Q_OBJECT
public:
    // Null when sway's socket (`socketPath`, or SWAYSOCK when empty) cannot
    // be reached.
    static std::unique_ptr<SwayModifierTaps> connect(const QByteArray& socketPath = {});
    ~SwayModifierTaps() override;

private:
    SwayModifierTaps() = default;
    void run();

    int m_socket = -1;
    int m_wakePipe[2] = {-1, -1};
    std::thread m_thread;
};
