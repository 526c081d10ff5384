#pragma once

#include <array>
#include <cstddef>

// The user's settings, each once: its key in "Snipperhold.ini", its value
// when there is no file yet, and whether its line is written while it is off.
// The file, the Settings class and the menus all go by this table.
enum class Setting { MinimizeOnStart, KeepHistory, PasteAfterChoosing };

struct SettingKey {
    Setting setting;
    const char* name;    // the key in the file, matched in any letter case
    bool onWithoutFile;  // the value at a first start
    bool writtenWhenOff; // off: "Name=false" (else no line at all)
};

// In the order the file has its lines. Minimize is always written; the later
// lines only when on, so that a file is what it always was while they are off.
inline constexpr std::array<SettingKey, 3> settingKeys{{
    {Setting::MinimizeOnStart, "Minimize", true, true},
    {Setting::KeepHistory, "KeepHistory", false, false},
    {Setting::PasteAfterChoosing, "PasteAfterChoosing", false, false},
}};

// One value per setting.
class SettingValues {
public:
    constexpr SettingValues() = default;
    // In the table's order.
    constexpr explicit SettingValues(std::array<bool, settingKeys.size()> on) : m_on(on) {}
    // Every setting as at a first start.
    static constexpr SettingValues withoutFile()
    {
        SettingValues values;
        for (const SettingKey& key : settingKeys)
            values[key.setting] = key.onWithoutFile;
        return values;
    }

    constexpr bool operator[](Setting setting) const { return m_on[std::size_t(setting)]; }
    constexpr bool& operator[](Setting setting) { return m_on[std::size_t(setting)]; }
    constexpr bool operator==(const SettingValues&) const = default;

private:
    std::array<bool, settingKeys.size()> m_on{};
};
