#include "files/xml_document.h"

#include <memory>
#include <rapidxml.hpp>

namespace {

constexpr int kDeepestNesting = 64;
constexpr std::size_t kLargestDocument = 32 << 20;
/// Each element costs far more memory than its text, so a document of tiny elements is limited by their number.
constexpr int kMostElements = 500'000;

/// Takes the text up to and including `end` off the front; all of it when `end` never comes.
void SkipPast(std::string_view& text, std::string_view end) {
  const std::size_t at = text.find(end);
  text.remove_prefix(at == text.npos ? text.size() : at + end.size());
}

/// Copies the rest of a tag up to its '>', which may also stand inside a quoted value. False when it never ends, or
/// holds a '<'.
bool CopyTag(std::string_view& text, std::string& tags) {
  for (char quote = 0; !text.empty() && (quote || text.front() != '<');) {
    const char c = text.front();
    text.remove_prefix(1);
    tags += c == '<' ? "&lt;" : c == '>' && quote ? "&gt;" : std::string(1, c);
    if (c == '>' && !quote) return true;
    if ((c == '"' || c == '\'') && (!quote || quote == c)) quote = quote ? 0 : c;
  }
  return false;
}

/// The document's element tags alone. The parser recurses for each open element, and after this it cannot see a tag
/// where the count of the depth saw none.
Result<std::string> BoundedTags(std::string_view text) {
  std::string tags;
  int depth = 0, elements = 0;
  for (SkipPast(text, "<"); !text.empty(); SkipPast(text, "<")) {
    if (text.starts_with('!') || text.starts_with('?')) {
      SkipPast(text, text.starts_with("!--") ? "-->" : text.starts_with("![CDATA[") ? "]]>" : ">");
      continue;
    }
    const bool closes = text.starts_with('/');
    if (!closes && ++elements > kMostElements) return Error{"The XML file has too many elements."};
    tags += '<';
    if (!CopyTag(text, tags)) return Error{"The XML file is damaged: a tag does not end."};
    depth += closes ? -1 : tags.ends_with("/>") ? 0 : 1;
    if (depth < 0 || depth > kDeepestNesting) return Error{"The XML file is damaged or nested too deeply."};
  }
  return tags;
}

XmlElement Convert(const rapidxml::xml_node<>& node) {
  XmlElement element = {node.name()};
  for (const auto* attribute = node.first_attribute(); attribute; attribute = attribute->next_attribute())
    element.attributes[attribute->name()] = attribute->value();
  for (const auto* child = node.first_node(); child; child = child->next_sibling())
    element.children.push_back(Convert(*child));
  return element;
}

}  // namespace

Result<XmlElement> ParseXml(std::string_view text) {
  if (text.size() > kLargestDocument) return Error{"The XML file is too large."};
  Result<std::string> tags = BoundedTags(text);
  if (!tags) return tags.GetError();
  try {
    const auto document = std::make_unique<rapidxml::xml_document<>>();
    document->parse<rapidxml::parse_no_data_nodes>(tags->data());
    if (document->first_node()) return Convert(*document->first_node());
    return Error{"This is not an XML file."};
  } catch (const rapidxml::parse_error& error) {
    return Error{std::string("The XML file is damaged: ") + error.what() + "."};
  }
}
