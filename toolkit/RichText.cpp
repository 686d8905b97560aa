/*
 * Turns showhtml markup into TextRuns in a single left-to-right pass. Parser collects plain
 * characters in text_. Whenever a tag changes the style, it flushes them as one run that carries
 * the top of the font and colour stacks, the open link and whether underline depth is above zero.
 * Newlines become separate line-break runs, and carriage returns are dropped. The other RichText
 * functions either build on parse or, for plain text, use a simpler line splitter.
 */
#include "toolkit/RichText.h"

#include <atomic>

#include "toolkit/AttributeParser.h"

namespace ui {

namespace {

// Longer than any tag ("c #8372FF", "/ p"); a brace with no closing brace this close is text,
// so a text full of "{" parses in linear time.
constexpr std::size_t kMaxTagBody = 32;

struct State {
  std::vector<int> fonts;
  std::vector<Color> colors;
  int underline = 0;
  int openLink = -1;
  int links = 0;
};

class Parser {
public:
  std::vector<TextRun> run(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '{') {
        // The '}' must come within kMaxTagBody characters after the '{'; close is then the body's
        // length, so the whole tag spans close + 2 characters.
        auto close = s.substr(i + 1, kMaxTagBody + 1).find('}');
        if (close != std::string_view::npos && tag(s.substr(i + 1, close))) {
          i += close + 2;
          continue;
        }
      }
      // A '{' that opens no known tag is kept as text, and scanning resumes right after it, so
      // tags inside it are still read.
      if (s[i] == '\n') breakLine();
      else if (s[i] != '\r') text_ += s[i];
      ++i;
    }
    flush();
    return std::move(runs_);
  }

private:
  void flush() {
    if (text_.empty()) return;
    TextRun r;
    r.text = std::move(text_);
    r.font = st_.fonts.empty() ? -1 : st_.fonts.back();
    if (!st_.colors.empty()) r.color = st_.colors.back();
    r.link = st_.openLink;
    r.underline = st_.underline > 0;
    runs_.push_back(std::move(r));
    text_.clear();
  }
  void breakLine() {
    flush();
    TextRun r;
    r.lineBreak = true;
    runs_.push_back(r);
  }
  bool atLineStart() const {
    // At line start means nothing is pending and the last run is a break, or there is none, so {p}
    // never produces an empty line.
    return text_.empty() && (runs_.empty() || runs_.back().lineBreak);
  }
  // True when `body` is a tag this markup knows; it has then been applied.
  bool tag(std::string_view body) {
    bool closing = !body.empty() && body.front() == '/';
    if (closing) {
      body.remove_prefix(1);
      while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
    }
    if (body.empty()) return false;
    // The kind is one letter followed by a blank or by nothing: "{c #FF0000}" has kind 'c' and
    // argument "#FF0000".
    char kind = body.front();
    std::string_view arg = body.substr(1);
    if (!arg.empty() && arg.front() != ' ') return false;  // "{foo}" is text
    while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
    return closing ? close(kind) : open(kind, arg);
  }
  bool open(char kind, std::string_view arg) {
    switch (kind) {
      case 'f': {
        auto id = AttributeParser::integer(arg);
        // A font tag without an integer is not a tag, so "{f x}" stays in the text.
        if (!id) return false;
        flush();
        st_.fonts.push_back(*id);
        return true;
      }
      case 'c': {
        auto c = AttributeParser::color(arg);
        if (!c) return false;
        flush();
        // The top byte is always set, whatever colour the markup gave.
        st_.colors.push_back(*c | 0xFF000000u);
        return true;
      }
      case 'a':
        flush();
        // A nested {a} stays in the open link; each new link takes the next index, and that count
        // includes {a} tags that covered no text.
        if (st_.openLink < 0) st_.openLink = st_.links++;
        return true;
      // Underline counts its depth, so in {u}{u}x{/u}y{/u} both x and y are underlined.
      case 'u': flush(); ++st_.underline; return true;
      case 'p': if (!atLineStart()) breakLine(); return true;
      case 'n': breakLine(); return true;
      case 'b': case 'i': case 's': return arg.empty();  // styles drawn as plain text
      default: return false;
    }
  }
  bool close(char kind) {
    switch (kind) {
      // A closing tag with nothing open still flushes and is swallowed, leaving its stack as it
      // was.
      case 'f': flush(); if (!st_.fonts.empty()) st_.fonts.pop_back(); return true;
      case 'c': flush(); if (!st_.colors.empty()) st_.colors.pop_back(); return true;
      // {/a} ends the link whatever its nesting.
      case 'a': flush(); st_.openLink = -1; return true;
      case 'u': flush(); if (st_.underline > 0) --st_.underline; return true;
      case 'p': if (!atLineStart()) breakLine(); return true;
      case 'n': case 'b': case 'i': case 's': return true;
      default: return false;
    }
  }

  State st_;
  std::string text_;
  std::vector<TextRun> runs_;
};

TextRun textRun(std::string text) {
  TextRun r;
  r.text = std::move(text);
  return r;
}

// Counts parse() calls; it is atomic so calls from several threads are each counted.
std::atomic<std::uint64_t> parses{0};

}  // namespace

std::vector<TextRun> RichText::parse(std::string_view markup) {
  ++parses;
  return Parser().run(markup);
}

std::uint64_t RichText::parseCount() { return parses.load(); }

std::vector<TextRun> RichText::plain(std::string_view text) {
  std::vector<TextRun> runs;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c != '\n') { line += c; continue; }
    // Only non-empty lines give a text run, so "a\n\nb" yields a, break, break, b.
    if (!line.empty()) runs.push_back(textRun(std::move(line)));
    line.clear();
    TextRun br;
    br.lineBreak = true;
    runs.push_back(br);
  }
  if (!line.empty()) runs.push_back(textRun(std::move(line)));
  return runs;
}

std::string RichText::stripped(std::string_view markup) {
  std::string out;
  for (const auto& r : parse(markup)) out += r.lineBreak ? std::string("\n") : r.text;
  return out;
}

int RichText::linkCount(std::string_view markup) {
  int n = 0;
  // The result is the highest link index plus one, so a link that covered no text still counts
  // when a later link has text.
  for (const auto& r : parse(markup)) n = std::max(n, r.link + 1);
  return n;
}

}  // namespace ui
