/*
 * Rewrites built-in calls by making one full pass over the text per name, with each pass reading
 * the output of the one before. A hit is renamed only when it stands alone as an identifier and is
 * followed by '(' after any blanks.
 */
#include "framework/assembly/safe_math_rewrite.h"

#include <utility>

namespace framework {

namespace {

// '.' counts as part of a name, so member accesses such as v.pow are not taken for calls.
bool continues_name(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

bool is_call_at(const std::string& text, size_t start, size_t length) {
  if (start > 0 && continues_name(text[start - 1])) return false;
  size_t next = start + length;
  while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
  return next < text.size() && text[next] == '(';
}

std::string rename_calls(const std::string& text, std::string_view name, std::string_view safe_name) {
  std::string out;
  // The slack allows for the safe names being longer than the originals.
  out.reserve(text.size() + text.size() / 16);
  size_t copied = 0;
  size_t from = 0;
  while (true) {
    size_t hit = text.find(name, from);
    if (hit == std::string::npos) break;
    if (is_call_at(text, hit, name.size())) {
      out.append(text, copied, hit - copied);
      out.append(safe_name);
      // After a renamed call, the search resumes past the name; after a non-call hit it moves on
      // one char. For example, "a=sqrt (x)" becomes "a=fxSqrt (x)".
      copied = from = hit + name.size();
    } else {
      from = hit + 1;
    }
  }
  out.append(text, copied, std::string::npos);
  return out;
}

}  // namespace

std::string safe_math_rewrite(std::string_view body) {
  static const std::pair<std::string_view, std::string_view> kRenames[] = {
      {"smoothstep", "fxSmoothstep"},
      {"normalize", "fxNormalize"},
      {"sqrt", "fxSqrt"},
      {"pow", "fxPow"},
      {"atan", "fxAtan"},
      {"log2", "fxLog2"},
      {"log", "fxLog"},
  };
  std::string text(body);
  // Names renamed by an earlier pass are preceded by "fx", a letter, so no later pass takes them
  // for a call.
  for (const auto& [name, safe_name] : kRenames) text = rename_calls(text, name, safe_name);
  return text;
}

}  // namespace framework
