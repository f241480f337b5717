#pragma once
#include <string>
#include <vector>

// What a family of generated art hands back besides its pictures.
struct ArtOutput {
    std::string resourcesDir;              // the program's Resources folder, ends with "/"
    std::vector<std::string> resourceXml;  // elements for the family's resource document
    // One line per outline set for the outline tool:
    //   <name> <picture relative to Resources> <frame width> <frame height> <frames> <origin>
    std::vector<std::string> outlines;
};

// One family of pictures (fish, bullets, coins, ...), each in its own source
// file, registering itself with a static ArtFamily::Registration.
class ArtFamily {
public:
    virtual ~ArtFamily() = default;
    // Also the name of the family's folder and resource document under Resources.
    virtual std::string Name() const = 0;
    // Draws every picture into Resources/<Name()>/ and describes them; false on failure.
    virtual bool Generate(ArtOutput& out) = 0;

    static std::vector<ArtFamily*>& All();
    struct Registration {
        explicit Registration(ArtFamily* family) { All().push_back(family); }
    };
};
