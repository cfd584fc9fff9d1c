#include "files/xml_document.h"
#include "fuzz_input.h"

// The XML that instruments and drawings are read from.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ParseXml(fuzz::Text(data, size));
  return 0;
}
