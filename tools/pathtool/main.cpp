// pathtool: swim paths between their readable text form and the path file.
//
//   pathtool build <out.path> <in.txt>...   text files, in order, to one path file
//   pathtool dump <in.path>                 a path file back to text, on stdout
//
// Text form, one statement a line, '#' to the end of a line is a comment:
//   path <id> [name]           opens a path; inside an open path it opens a sub-path
//   keys <k>...                the open path's keys
//   extra <n>                  the open path's extra value
//   node <x> <y> <speed> [k]...  appends a node (pixels, pixels per second, keys)
//   end                        closes the innermost open path
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/FishPath.h"
#include "scene/PathArchive.h"
#include "scene/PathNode.h"
#include "tools/ReplaceFile.h"

namespace {

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses a whole word as a 32-bit int, naming the place in the error: '12x' stops after 2 of 3
// characters, 'x' makes stoll throw, and 3000000000 is beyond INT32_MAX, so all three are
// rejected.
int ToInt(const std::string& word, const std::string& where)
{
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != word.size() || v < INT32_MIN || v > INT32_MAX) throw ParseError(where + ": not a number: " + word);
    return int(v);
}

// Builds path trees from text files read one after another; roots collects finished top-level
// paths in the order they close, and open_ is the stack of paths still open, innermost last.
class TextReader {
public:
    std::vector<FishPath*> roots;
    // If reading stopped on an error, paths may still be open; only parentless ones are deleted
    // here, as nested ones were already handed to their parent with AddChild.
    ~TextReader()
    {
        for (FishPath* p : open_)
            if (!p->GetParent()) delete p;
        for (FishPath* p : roots) delete p;
    }

    // Comments are cut at '#' and blank lines skipped before each statement; errors carry a
    // 'file:line' place such as 'a.txt:4'.
    void Read(const std::string& file)
    {
        std::ifstream in(file);
        if (!in) throw ParseError("cannot open " + file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const std::string where = file + ":" + std::to_string(number);
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string s; words >> s;) w.push_back(s);
            if (w.empty()) continue;
            Statement(w, where);
        }
        // A path must be closed in the file that opened it; ids stay recorded across files, so an
        // id reused in a later file is still refused.
        if (!open_.empty()) throw ParseError(file + ": path " + std::to_string(open_.back()->GetId()) + " is not closed");
    }

private:
    void Statement(const std::vector<std::string>& w, const std::string& where)
    {
        if (w[0] == "path") {
            if (w.size() < 2 || w.size() > 3) throw ParseError(where + ": path <id> [name]");
            auto* path = new FishPath;
            path->SetId(ToInt(w[1], where));
            if (w.size() == 3) path->SetName(w[2]);
            // A duplicate id is caught before the path is linked anywhere, so it is deleted here.
            if (!ids_.insert(path->GetId()).second) {
                delete path;
                throw ParseError(where + ": path id " + w[1] + " is used twice");
            }
            // Inside an open path the new one becomes its child and is then opened itself.
            if (!open_.empty()) open_.back()->AddChild(path);
            open_.push_back(path);
        } else if (w[0] == "end") {
            if (open_.empty()) throw ParseError(where + ": end without path");
            FishPath* done = open_.back();
            // Checked while the reader still holds the path, so it is freed with the rest.
            if (done->GetNodes().size() < 2) throw ParseError(where + ": a path needs two nodes at least");
            open_.pop_back();
            // A nested path is already held by its parent; only top-level paths join roots, after
            // all of their children have closed.
            if (!done->GetParent()) roots.push_back(done);
        } else if (open_.empty()) {
            throw ParseError(where + ": " + w[0] + " outside a path");
        } else if (w[0] == "node") {
            if (w.size() < 4) throw ParseError(where + ": node <x> <y> <speed> [keys]");
            auto* node = new PathNode;
            node->SetPosition({ToInt(w[1], where), ToInt(w[2], where)});
            node->SetSpeed(ToInt(w[3], where));
            for (size_t i = 4; i < w.size(); ++i) node->AddKey(ToInt(w[i], where));
            // The node is added before its checks, so on an error it is already held by the open
            // path instead of being left alone.
            open_.back()->AddNode(node);
            const clan::Point p = node->GetPosition();
            if (node->GetSpeed() <= 0) throw ParseError(where + ": speed must be positive");
            if (std::abs(p.x) > PathArchive::kMaxCoordinate || std::abs(p.y) > PathArchive::kMaxCoordinate)
                throw ParseError(where + ": position out of range");
        } else if (w[0] == "keys") {
            for (size_t i = 1; i < w.size(); ++i) open_.back()->AddKey(ToInt(w[i], where));
        } else if (w[0] == "extra") {
            if (w.size() != 2) throw ParseError(where + ": extra <n>");
            open_.back()->SetExtra(ToInt(w[1], where));
        } else {
            throw ParseError(where + ": unknown statement " + w[0]);
        }
    }

    std::vector<FishPath*> open_;
    std::set<int> ids_;
};

// Writes a path in the text form build reads, children indented two more spaces and closed by
// their own end; the length follows '#', so reading it back ignores it.
void Dump(const FishPath& path, const std::string& indent, std::ostream& out)
{
    out << indent << "path " << path.GetId();
    if (!path.GetName().empty()) out << ' ' << path.GetName();
    out << "  # length " << path.GetLength() << '\n';
    if (!path.GetKeys().empty()) {
        out << indent << "  keys";
        for (int k : path.GetKeys()) out << ' ' << k;
        out << '\n';
    }
    // Keys and extra are written only when present or non-zero.
    if (path.GetExtra() != 0) out << indent << "  extra " << path.GetExtra() << '\n';
    for (const PathNode* node : path.GetNodes()) {
        out << indent << "  node " << node->GetPosition().x << ' ' << node->GetPosition().y << ' ' << node->GetSpeed();
        for (int k : node->GetKeys()) out << ' ' << k;
        out << '\n';
    }
    for (const FishPath* child : path.GetChildren()) Dump(*child, indent + "  ", out);
    out << indent << "end\n";
}

int Usage()
{
    std::cerr << "usage: pathtool build <out.path> <in.txt>...\n       pathtool dump <in.path>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // build needs at least one input; the files are read in order into one reader, so ids are
        // unique across them and roots keep file order.
        if (args.size() >= 3 && args[0] == "build") {
            TextReader reader;
            for (size_t i = 2; i < args.size(); ++i) reader.Read(args[i]);
            std::ostringstream out;
            PathArchive::Save(out, reader.roots);
            if (!ReplaceFile(args[1], out.str()))
                throw ParseError("cannot write " + args[1]);
            return 0;
        }
        if (args.size() == 2 && args[0] == "dump") {
            std::ifstream in(args[1], std::ios::binary);
            if (!in) throw ParseError("cannot open " + args[1]);
            std::vector<FishPath*> paths;
            std::string reason;
            const PathArchive::Status status = PathArchive::Load(in, paths, reason);
            // Whatever paths Load returned are printed and freed even when it failed, and only
            // then is the status reported.
            for (const FishPath* p : paths) {
                Dump(*p, "", std::cout);
                std::cout << '\n';
                delete p;
            }
            if (status == PathArchive::Status::Refused) throw ParseError("refused: " + reason);
            if (status == PathArchive::Status::Broken) throw ParseError("the file breaks off after the paths shown");
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "pathtool: " << e.what() << '\n';
        return 1;
    }
    // Anything else, including build with no input files, prints usage and exits with 2.
    return Usage();
}
