#pragma once
// The kinds of the installer's message boxes. Each kind picks its texts from the language file
// and decides what its buttons do.
enum EnumMsgType {
  MsgCancelInstall = 2,     // close confirmation
  MsgAppExist = 3,          // the product is running
  MsgPathError = 4,         // invalid install path
  MsgInstallRunTimeout = 6, // the package run took too long
  MsgMd5Fail = 7,           // the package failed verification
  MsgUrlFail = 8,           // the server is unreachable
  MsgInternetFail = 9,      // the network is down
  MsgInternetTimeout = 10,  // the download was interrupted
  MsgNoEnoughSpace = 11,    // not enough disk space
  MsgClickShortcut = 12,    // start the product from its desktop shortcut
  MsgNotSupportCountry = 14 // the region is not served
};

// Posted to the owner when the downloaded package and its task file are to be deleted.
inline constexpr unsigned WM_DELETE_PACKAGE = 2943;
