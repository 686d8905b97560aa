#pragma once
// The share of the progress bar (0 to 80) that one download fills. A toolkit product splits it
// between the main package and its sub-programs; the rest of the bar belongs to verification
// and installation.
struct ProgressShare {
  int base = 0;
  int span = 80;

  // subProgramIndex is 0 for the main package and k for the k-th sub-program.
  static ProgressShare choose(bool isToolkit, int subProgramIndex, int subProgramCount);
  // Progress value for downloaded of total bytes: never negative, never past base + span
  // while downloaded is within total.
  int valueFor(long long downloaded, long long total) const;
};
