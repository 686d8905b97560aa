/*
 * Guards the header CDN text with a mutex, since several threads read and write it.
 */
#include "CDownloadTask.h"

std::string CDownloadTask::headerCdnText() const {
  std::lock_guard<std::mutex> lock(cdnMutex_);
  return headerCdnText_;
}

void CDownloadTask::setHeaderCdnText(const std::string& text) {
  std::lock_guard<std::mutex> lock(cdnMutex_);
  headerCdnText_ = text;
}
