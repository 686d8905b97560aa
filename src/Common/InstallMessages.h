#pragma once
// Messages the install worker posts to the main window (lParam is always 0) and the timer it
// keeps on the window while it waits for the product configuration. The values are fixed: the
// window and the worker agree on them, and the timer id is shared with the window's own timers.
namespace installmsg {

inline constexpr unsigned kDownloadFailed = 2944;    // wParam: download result, 14 = no usable URL
inline constexpr unsigned kAppDownloaded = 2945;     // the package is not an installer
inline constexpr unsigned kVerifyStarted = 2946;
inline constexpr unsigned kSetupStarted = 2947;
inline constexpr unsigned kSetupTimeout = 2948;
inline constexpr unsigned kInstallFinished = 2949;
inline constexpr unsigned kSignatureFailed = 2950;
inline constexpr unsigned kNoSpace = 2951;
inline constexpr unsigned kDownloadProgress = 2952;  // wParam: progress value 0 to 80
inline constexpr unsigned kStartProduct = 2953;

// wParam of kDownloadFailed when no download URL can be used.
inline constexpr unsigned kNoUsableUrlResult = 14;

// Progress creep while the worker waits for the configuration query.
inline constexpr unsigned kConfigWaitTimer = 2001;
inline constexpr unsigned kConfigWaitTimerMs = 2000;

}  // namespace installmsg
