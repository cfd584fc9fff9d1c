#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

/// An element with its attributes and the elements inside it. Text between them is not kept.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string, std::less<>> attributes;
  std::vector<XmlElement> children;

  /// Null when it has no such attribute.
  const std::string* Attribute(std::string_view key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : &found->second;
  }
};

/// The root element. A document that is nested deeper than any real one is refused.
Result<XmlElement> ParseXml(std::string_view text);
