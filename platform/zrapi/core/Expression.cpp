// A small evaluator of the host's variable expressions.
#include "platform/zrapi/core/Expression.h"

#include <cmath>
#include <cwctype>

namespace zrapi::detail {

namespace {

/// Names begin with a letter (any letter beyond ASCII, whatever the locale)
/// or "_".
bool NameStart(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c > 0x7F;
}

// Recursive descent, one method per level of precedence: Sum calls Product, which calls Factor,
// which calls Primary, which goes back to Sum for a bracket. For "2+3*4", Sum holds 2, Product
// returns 12, and the result is 14. An empty optional stops each loop it reaches, so the first
// failure ends the whole parse.
class Parser {
 public:
  Parser(const std::wstring& t, const std::function<std::optional<double>(const std::wstring&)>& l)
      : t_(t), lookup_(l) {}

  std::optional<double> All() {
    std::optional<double> v = Sum();
    Skip();
    // The whole text must be used up: "2 3" stops after 2 and gives none. The finite test catches
    // overflow, such as 1e308*10, and odd values from the lookup.
    if (!v || at_ != t_.size() || !std::isfinite(*v)) return std::nullopt;
    return v;
  }

 private:
  void Skip() {
    while (at_ < t_.size() && std::iswspace(t_[at_])) ++at_;
  }
  // Blanks are skipped even when the character does not match, so a failed Eat may still move at_,
  // but never past a token.
  bool Eat(wchar_t c) {
    Skip();
    if (at_ < t_.size() && t_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // The loop folds to the left: "8-3-2" becomes 5, then 3. Recursing on the right side would give
  // 7.
  std::optional<double> Sum() {
    std::optional<double> v = Product();
    while (v) {
      if (Eat(L'+')) {
        std::optional<double> r = Product();
        v = r ? std::optional<double>(*v + *r) : std::nullopt;
      } else if (Eat(L'-')) {
        std::optional<double> r = Product();
        v = r ? std::optional<double>(*v - *r) : std::nullopt;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> Product() {
    std::optional<double> v = Factor();
    while (v) {
      if (Eat(L'*')) {
        std::optional<double> r = Factor();
        v = r ? std::optional<double>(*v * *r) : std::nullopt;
      } else if (Eat(L'/')) {
        std::optional<double> r = Factor();
        // A zero divisor is refused here, before it can yield an infinity or a NaN.
        v = r && *r != 0 ? std::optional<double>(*v / *r) : std::nullopt;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> Factor() {
    // Signs and brackets both come back through Factor, so both count. This return leaves depth_
    // raised, which does no harm because the empty result ends the parse.
    if (++depth_ > 64) return std::nullopt;  // no stack exhaustion on nested brackets
    std::optional<double> v = Primary();
    --depth_;
    return v;
  }
  std::optional<double> Primary() {
    // The sign binds to the next factor only, so "2*-3" gives -6 and "--3" gives 3.
    if (Eat(L'-')) {
      std::optional<double> v = Factor();
      return v ? std::optional<double>(-*v) : std::nullopt;
    }
    if (Eat(L'+')) return Factor();
    if (Eat(L'(')) {
      std::optional<double> v = Sum();
      return v && Eat(L')') ? v : std::nullopt;
    }
    Skip();
    if (at_ >= t_.size()) return std::nullopt;
    wchar_t c = t_[at_];
    if (std::iswdigit(c) || c == L'.') {
      const wchar_t* b = t_.c_str() + at_;
      wchar_t* end = nullptr;
      // The number's extent is wcstod's choice, so "1e3" is one number. A lone "." converts
      // nothing and is refused below.
      double v = std::wcstod(b, &end);
      if (end == b) return std::nullopt;
      at_ += static_cast<std::size_t>(end - b);
      return v;
    }
    if (NameStart(c)) {
      std::size_t b = at_;
      while (at_ < t_.size() && (NameStart(t_[at_]) || std::iswdigit(t_[at_]))) ++at_;
      // The lookup's empty answer passes up as a failure. The function itself must not be empty if
      // the text holds a name.
      return lookup_(t_.substr(b, at_ - b));
    }
    return std::nullopt;
  }

  // Both references are borrowed, so a Parser must not outlive the arguments it was built from.
  const std::wstring& t_;
  const std::function<std::optional<double>(const std::wstring&)>& lookup_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

std::optional<double> EvaluateExpression(const std::wstring& text,
                                         const std::function<std::optional<double>(const std::wstring&)>& lookup) {
  return Parser(text, lookup).All();
}

}  // namespace zrapi::detail
