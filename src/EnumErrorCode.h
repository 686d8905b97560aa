#pragma once
// Results of the download engine and of its front-end.

enum EnumErrorCode {
  EC_OK = 1,
  EC_LENGTH_CHANGED = 2,
  EC_TASKS_INVALID = 3,
  EC_NO_LENGTH = 6,
  EC_FILE_OPEN = 7,
  EC_NO_THREADS = 8,
  EC_NETWORK_DOWN = 9,
  EC_NO_SPEED = 10,
  EC_CDN_FAIL = 11,
  EC_INCOMPLETE = 12,
  EC_TOO_MANY_REDIRECTS = 13,
  EC_FILE_TOO_SMALL = 15,
};
