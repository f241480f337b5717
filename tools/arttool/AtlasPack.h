#pragma once
#include <string>
#include <utility>
#include <vector>

// Packs the small whole-file pictures of the families' resource documents,
// given as drawn (family name, document text), into shared pages under
// Resources/atlas/, points the documents at them and writes them as
// Resources/<family>.xml. False, with a message on stderr, on failure.
bool PackAtlas(const std::string& resourcesDir, const std::vector<std::pair<std::string, std::string>>& drawn);
