/*
 * Reads a window description, an XML file whose root element must be "WUI", and builds widgets
 * from its elements through AttributeMap::CreateNode, depth first. Load keeps the context it is
 * given across calls and pushes the file's resource directory on the ResourceManager for the
 * length of the build. It then hands the top-level run of elements to BuildRun, which recurses
 * into each element's children. The kept parent is held as a WidgetRef, so a later load or
 * GetContext sees null once that widget is deleted.
 */
#include "wui/UiLoader.h"

#include <tinyxml2.h>
#include <string>
#include <vector>

#include "platform/XMLFile.h"
#include "wui/AttributeMap.h"
#include "wui/Manager.h"
#include "wui/ResourceManager.h"
#include "wui/TextConvert.h"
#include "wui/Trace.h"
#include "wui/WidgetBuilder.h"

namespace wui {

namespace {
const char* const RootName = "WUI";
bool IsSlash(char c) { return c == '/' || c == '\\'; }

bool IsCurrentFolder(const std::string& s)
{
    return s == "." || (s.size() == 2 && s[0] == '.' && IsSlash(s[1]));
}
} // namespace

UiLoader& UiLoader::Instance()
{
    static UiLoader loader;
    return loader;
}

Widget* UiLoader::Load(const std::string& file, const LoadContext* context) { return Load(file.c_str(), context); }

LoadContext UiLoader::GetContext() const
{
    LoadContext c = context_;
    // The copy's parent comes from the WidgetRef, not from the stored pointer, so a deleted parent
    // reads as null.
    c.parentWidget = parent_.Get();
    return c;
}

std::string UiLoader::ResourceDirectory(const std::string& filePath, const char* resDir)
{
    std::string dir;
    size_t cut = filePath.find_last_of("/\\");
    if (cut != std::string::npos)
        dir = filePath.substr(0, cut);
    // A resDir that starts with a slash or names the current folder adds nothing, and the file's
    // own folder is used. For "ui/dlg/main.xml" with resDir "res" the result is "ui/dlg/res/";
    // with resDir "." it is "ui/dlg/".
    if (resDir && *resDir && !IsSlash(resDir[0]) && !IsCurrentFolder(resDir)) {
        if (!dir.empty() && !IsSlash(dir.back()))
            dir += '/';
        dir += resDir;
    }
    // A file named without a folder resolves against the current folder, not
    // against the root of the file system.
    if (dir.empty())
        return "./";
    if (!IsSlash(dir.back()))
        dir += '/';
    return dir;
}

Widget* UiLoader::Load(const char* file, const LoadContext* context)
{
    if (!file)
        return nullptr;
    if (context) {
        context_ = *context;
        parent_ = WidgetRef(context_.parentWidget);
    }
    // Refreshed even when no context is given, so a parent deleted since the last load is not
    // built into.
    context_.parentWidget = parent_.Get();
    reader_.filePath = file;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string error;
    if (!platform::load_xml_file(doc, file, error)) {
        Trace(std::string("wui: cannot read window description ") + file + ": " + error);
        return nullptr;
    }
    tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!root || std::string(root->Name()) != RootName) {
        Trace(std::string("wui: ") + file + " is not a window description");
        return nullptr;
    }
    tinyxml2::XMLElement* first = root->FirstChildElement();
    if (!first)
        return nullptr;
    ResourceManager& resources = Manager::Instance().GetResourceManager();
    // The depth is recorded first so that every directory pushed from here on, including any
    // pushed while building, is popped before returning.
    size_t depth = resources.DirectoryDepth();
    resources.PushDirectory(ResourceDirectory(reader_.filePath, root->Attribute("resDir")));
    Widget* result = nullptr;
    // A single top element is built on its own and its widget is returned. Several elements need
    // the context's parent: they are built into it and the parent is returned. With no parent,
    // nothing is built and null is returned.
    if (!first->NextSibling()) {
        result = BuildRun(first, BuiltNode());
    } else if (context_.parentWidget) {
        BuiltNode parent;
        parent.widget = context_.parentWidget;
        BuildRun(first, parent);
        result = context_.parentWidget;
    }
    while (resources.DirectoryDepth() > depth)
        resources.PopDirectory();
    return result;
}

Widget* UiLoader::BuildRun(tinyxml2::XMLElement* first, const BuiltNode& parent)
{
    Widget* last = nullptr;
    for (tinyxml2::XMLElement* e = first; e; e = e->NextSiblingElement()) {
        AttributeMap map;
        // The element name travels in the map as "WidgetType", beside the element's own
        // attributes.
        map["WidgetType"] = e->Name();
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            const char* v = a->Value();
            std::vector<char> checked;
            // A value that fails the conversion is kept as an empty string rather than dropped, so
            // the attribute still reaches the builder.
            if (!Utf8ToAnsiBuffer(v, std::char_traits<char>::length(v), checked)) {
                Trace(std::string("wui: attribute ") + a->Name() + " is not valid UTF-8; read as empty");
                map[a->Name()] = std::string();
                continue;
            }
            map[a->Name()] = std::string(checked.begin(), checked.end());
        }
        BuiltNode made = map.CreateNode(parent.widget, parent.item);
        // A null first child ends the recursive call at once.
        if (!made.leaf)
            BuildRun(e->FirstChildElement(), made);
        last = made.widget;
    }
    return last;
}

} // namespace wui
