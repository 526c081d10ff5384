// The settings reader against a reference reading of the file's bytes.
//
// Input: the file's bytes as they stand.

#include "fuzzsupport.h"
#include "settings/settingsfile.h"

namespace {

// The settings in the file's order: Minimize, KeepHistory, PasteAfterChoosing.
SettingValues values(bool minimize, bool keepHistory = false, bool pasteAfterChoosing = false)
{
    return SettingValues({minimize, keepHistory, pasteAfterChoosing});
}

bool isAsciiText(QByteArrayView bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

enum class Reading {
    Off,       // a "Minimize" line with any value but "true"
    On,        // a "Minimize=true" line
    NoSetting, // no line names the setting: it stays off
    Unknown,   // a key with non-ASCII bytes comes first
};

// The setting read straight from the bytes: cut at the first NUL, lines split
// at CR LF, CR and LF. Unknown when a line's key holds non-ASCII bytes before
// the deciding line: whether such a key equals "Minimize" in some letter case
// is left to Unicode case folding, which this reference does not repeat.
Reading reference(const QByteArray& file, const QByteArray& lowerKey)
{
    const qsizetype nul = file.indexOf('\0');
    const QByteArray bytes = nul < 0 ? file : file.left(nul);
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray line = bytes.mid(at, end - at);
        at = end;
        if (at < bytes.size())
            at += (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ? 2 : 1;

        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        if (!isAsciiText(key))
            return Reading::Unknown;
        if (key.toLower() == lowerKey)
            return line.mid(equals + 1) == "true" ? Reading::On : Reading::Off;
    }
    return Reading::NoSetting;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool got = settingsfile::parse(bytes, Setting::MinimizeOnStart);
    const Reading expected = reference(bytes, "minimize");
    if (expected != Reading::Unknown)
        FUZZ_CHECK(got == (expected == Reading::On));
    const Reading expectedKeep = reference(bytes, "keephistory");
    if (expectedKeep != Reading::Unknown)
        FUZZ_CHECK(settingsfile::parse(bytes, Setting::KeepHistory) == (expectedKeep == Reading::On));
    const Reading expectedPaste = reference(bytes, "pasteafterchoosing");
    if (expectedPaste != Reading::Unknown)
        FUZZ_CHECK(settingsfile::parse(bytes, Setting::PasteAfterChoosing) == (expectedPaste == Reading::On));

    // Every setting comes back as written, and the optional lines stay out
    // of the file while they are off.
    for (const bool minimize : {false, true}) {
        for (const bool keep : {false, true}) {
            for (const bool paste : {false, true}) {
                const QByteArray written = settingsfile::serialize(values(minimize, keep, paste));
                FUZZ_CHECK(settingsfile::parse(written, Setting::MinimizeOnStart) == minimize);
                FUZZ_CHECK(settingsfile::parse(written, Setting::KeepHistory) == keep);
                FUZZ_CHECK(settingsfile::parse(written, Setting::PasteAfterChoosing) == paste);
                if (keep)
                    FUZZ_CHECK(settingsfile::parse(written + bytes, Setting::KeepHistory));
                if (paste)
                    FUZZ_CHECK(settingsfile::parse(written + bytes, Setting::PasteAfterChoosing));
                FUZZ_CHECK(keep || paste || written == settingsfile::serialize(values(minimize)));
            }
        }
        const QByteArray written = settingsfile::serialize(values(minimize));
        FUZZ_CHECK(settingsfile::parse(written, Setting::MinimizeOnStart) == minimize);
        // The first deciding line wins, whatever follows it.
        FUZZ_CHECK(settingsfile::parse(written + bytes, Setting::MinimizeOnStart) == minimize);
        // A file that decides nothing is decided by a line added after it.
        if (expected == Reading::NoSetting && !bytes.contains('\0'))
            FUZZ_CHECK(settingsfile::parse(bytes + "\n" + written, Setting::MinimizeOnStart) == minimize);
    }
    return 0;
}
