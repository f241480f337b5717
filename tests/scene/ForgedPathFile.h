/*
 * Writes path archives through boost::serialization using forged Node and Path types, so tests can
 * make byte streams that the loader has to cope with. File keeps every object alive in its pools
 * while tests wire raw pointers freely, including repeated, cyclic and null ones. Bytes writes the
 * roots vector, and boost's object tracking stores an object it meets again as a reference to its
 * first copy, which is how one node or path can appear in two places.
 */
#pragma once
// Builds path files the editor tool would never write (shared nodes, cycles,
// old class versions) with stand-in types laid out exactly like the real ones.
#include <deque>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/deque.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

namespace forged {

struct Node {
    virtual ~Node() = default;
    int x = 0, y = 0, speed = 100;
    std::vector<int> keys;
    template <class A>
    void serialize(A& ar, unsigned) { ar & x & y & speed & keys; }
};

template <unsigned Version>
struct Path {
    virtual ~Path() = default;
    int id = 0;
    std::string name;
    std::deque<Node*> nodes;
    std::list<Path*> children;
    float length = 0;
    std::vector<int> keys;
    int extra = 0;
    template <class A>
    void serialize(A& ar, unsigned version)
    {
        // The order of fields here is the order of bytes in the archive; PathArchiveTest compares
        // these bytes with the real writer's output.
        ar & id & name & nodes & children & length & keys;
        // version is the class version recorded in the archive: 1 for Path<1> through the macro
        // below and 0 for Path<0>, whose records then carry no extra field.
        if (version > 0) ar & extra;
    }
};

// Owns every object; the forged structure itself owns nothing.
template <unsigned Version>
struct File {
    std::vector<std::unique_ptr<Node>> nodePool;
    std::vector<std::unique_ptr<Path<Version>>> pathPool;
    std::vector<Path<Version>*> roots;

    Node* MakeNode(int x, int y, int speed = 100)
    {
        nodePool.push_back(std::make_unique<Node>());
        Node* n = nodePool.back().get();
        n->x = x;
        n->y = y;
        n->speed = speed;
        return n;
    }
    Path<Version>* MakePath(int id, std::vector<Node*> nodes = {})
    {
        pathPool.push_back(std::make_unique<Path<Version>>());
        Path<Version>* p = pathPool.back().get();
        p->id = id;
        p->name = "p" + std::to_string(id);
        p->nodes.assign(nodes.begin(), nodes.end());
        return p;
    }
    std::string Bytes() const
    {
        std::ostringstream out;
        {
            // The archive lives in its own scope, so it is destroyed, and its output finished,
            // before out.str() is read.
            boost::archive::binary_oarchive ar(out);
            ar << roots;
        }
        return out.str();
    }
};

} // namespace forged

BOOST_CLASS_VERSION(forged::Path<1>, 1)
