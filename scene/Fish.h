/*
 * Holds one fish kind's id, name and multiplier, fixed when it is built; FishData owns these and
 * looks them up by id.
 */
#pragma once
#include <string>

// One fish kind.
class Fish {
public:
    Fish(int id, const std::string& name, int multiplier) : name_(name), id_(id), multiplier_(multiplier) {}
    virtual ~Fish() = default;

    int GetId() const { return id_; }
    const std::string& GetName() const { return name_; }
    int GetMultiplier() const { return multiplier_; }

private:
    std::string name_;
    int id_;
    int multiplier_;
};
