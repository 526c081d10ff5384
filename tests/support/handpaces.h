#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// The gesture as hands were seen to make it, as xdotool arguments: the keys
// pressed apart, at human speed. Every pace but the last opens the popup.
struct HandPace {
    QString name;
    QStringList keys;
    bool opens;
};

inline std::vector<HandPace> handPaces()
{
    // Ctrl held, pause before Shift, Shift held, in seconds.
    auto apart = [](const char* ctrl, const char* gap, const char* shift) {
        return QStringList{"keydown", "ctrl", "sleep", ctrl, "keyup", "ctrl", "sleep", gap,
                           "keydown", "shift", "sleep", shift, "keyup", "shift"};
    };
    return {
        {"0.01 / 0.01 / 0.01", apart("0.01", "0.01", "0.01"), true},
        {"0.08 / 0.04 / 0.08", apart("0.08", "0.04", "0.08"), true},
        {"0.10 / 0.05 / 0.08", apart("0.10", "0.05", "0.08"), true},
        {"0.12 / 0.06 / 0.10", apart("0.12", "0.06", "0.10"), true},
        {"0.12 / 0.08 / 0.10", apart("0.12", "0.08", "0.10"), true},
        {"0.15 / 0.08 / 0.12", apart("0.15", "0.08", "0.12"), true},
        {"0.25 / 0.05 / 0.10", apart("0.25", "0.05", "0.10"), true},
        {"0.40 / 0.09 / 0.10", apart("0.40", "0.09", "0.10"), true},
        {"Shift rolled in, Ctrl let go first",
         {"keydown", "ctrl", "sleep", "0.25", "keydown", "shift", "sleep", "0.05", "keyup", "ctrl", "sleep", "0.05",
          "keyup", "shift"},
         true},
        {"Shift 0.3 s after Ctrl", apart("0.10", "0.30", "0.10"), false},
    };
}
