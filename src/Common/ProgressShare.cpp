#include "src/Common/ProgressShare.h"

ProgressShare ProgressShare::choose(bool isToolkit, int index, int count) {
  if (!isToolkit) return {0, 80};
  if (index == 0) return {0, 40};
  if (index == 1 && count == 1) return {40, 40};
  if (index == 1 && count == 2) return {40, 20};
  if (index == 2 && count == 2) return {60, 20};
  return {0, 80};
}

int ProgressShare::valueFor(long long downloaded, long long total) const {
  // A total of 0 (size not known yet) shows the share's start rather than dividing by zero.
  if (total <= 0) return base;
  const float part = static_cast<float>(downloaded) / static_cast<float>(total);
  const int value = static_cast<int>(part * static_cast<float>(span) + static_cast<float>(base));
  return value < 0 ? 0 : value;
}
