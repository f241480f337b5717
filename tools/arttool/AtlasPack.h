#pragma once
#include <string>
#include <vector>

// Packs the small whole-file pictures of the families' resource documents
// (Resources/<family>.xml) into shared pages under Resources/atlas/ and points
// the documents at them. False, with a message on stderr, on failure.
bool PackAtlas(const std::string& resourcesDir, const std::vector<std::string>& families);
