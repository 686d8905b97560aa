/*
 * Each operation holds the one mutex, so readers always see whole entries. snapshot returns a copy
 * that later appends do not change.
 */
#include "src/Common/SubProgramList.h"

void SubProgramList::append(SubProgramEntry entry) {
  std::lock_guard<std::mutex> guard(lock_);
  entries_.push_back(std::move(entry));
}

std::vector<SubProgramEntry> SubProgramList::snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_;
}

std::size_t SubProgramList::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.size();
}

void SubProgramList::markDownloaded(std::size_t index, bool downloaded) {
  std::lock_guard<std::mutex> guard(lock_);
  // An index past the end is ignored, so marking before the entry has been appended has no effect.
  if (index < entries_.size()) entries_[index].info.downloaded = downloaded;
}

void SubProgramList::clear() {
  std::lock_guard<std::mutex> guard(lock_);
  entries_.clear();
}
