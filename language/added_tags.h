// The tags the program has come to read beyond those of the language files it was first made
// with. A file made before them (a user's own translation, or one for an earlier version) lacks
// them: each then takes its English text, and no message box tells of it. Any other tag a file
// lacks is reported at each read, as before.
#pragma once

namespace texts {

inline constexpr const wchar_t* kAddedTags[] = {
    // main window
    L"PopClearAllTitle",
    L"PopClearAllMsg",
    L"MsgExportFolder",
    L"MsgTableFull",
    L"MsgNothingToSave",
    L"updateVerifyFailStr",
    L"updateInstallFailStr",
    // options and device settings: a settings file that could not be saved
    L"SaveSettingsFailed",
    L"SaveReasonNoAccess",
    L"SaveReasonDiskFull",
    L"SaveReasonFolder",
    // Wi-Fi dialog
    L"strTransferCut",
    L"strFileIncomplete",
    L"strNotAllStored",
    // folder picker
    L"NothingTicked",
};

// The English text of an added tag, as the shipped English file has it (built in when the
// program is built); null for any other tag.
const wchar_t* AddedTagEnglishText(const wchar_t* tag);

}  // namespace texts
