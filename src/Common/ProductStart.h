#pragma once
// The start of the installed product after the install (the window's RunStartApp without its
// window work): finds the product's executable and, for a toolkit with one sub-program that
// asks for it, the sub-program's; reports the launch; then either starts them at once or hands
// them to the launch animation, which starts them itself.
#include <functional>
#include <string>

class CConfigure;
class CSingleUserLog;
class SubProgramList;

class ProductStart {
public:
  struct Paths {
    std::string mainQuoted;  // "\"<path>\"", or "\"\"" when not found
    std::string subQuoted;
    int subId = 0;
  };
  // The launch animation of the window: takes the paths and starts the product itself.
  using Animation = std::function<void(const Paths&)>;

  ProductStart(const CConfigure& config, const SubProgramList& subPrograms, CSingleUserLog& events);

  // The paths under the install folder (the window's text; blanks around it are ignored).
  Paths find(const std::string& installFolderText) const;
  // Reports the launch and starts the product, directly or through the animation when
  // Gif_duration is not 0. False when a direct start failed ("DL019"): the window shows its box.
  bool run(const std::string& installFolderText, const Animation& animation) const;

private:
  const CConfigure& config_;
  const SubProgramList& subPrograms_;
  CSingleUserLog& events_;
};
