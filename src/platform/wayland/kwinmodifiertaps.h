#pragma once

#include <memory>

#include "platform/modifiertaps.h"

// The taps KWin reports: the object it calls, on the session bus under the
// program's name (serviceName, objectPath, interfaceName), whose methods
// TapControl and TapShift its modifier-only shortcuts name in kwinrc.
class KwinModifierTaps : public ModifierTaps {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.snipperhold.ModifierTaps")
public:
    static constexpr const char* serviceName = "io.github.snipperhold.Snipperhold";
    static constexpr const char* objectPath = "/ModifierTaps";
    static constexpr const char* interfaceName = "io.github.snipperhold.ModifierTaps";

    // Null when there is no session bus or the name is taken.
    static std::unique_ptr<KwinModifierTaps> publish();
    ~KwinModifierTaps() override;

public slots:
    void TapControl();
    void TapShift();

private:
    KwinModifierTaps() = default;
};
