#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The box of the editor's action program view that holds an object's common actions.
class ObjectCommonActionGroupData : public engine::Ref {
public:
    static engine::RefPtr<ObjectCommonActionGroupData> create(const rapidjson::Value& json);

    // The setting id.
    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The setting name.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // Colour of the box.
    int getA() const { return _a; }
    void setA(int a) { _a = a; }
    int getR() const { return _r; }
    void setR(int r) { _r = r; }
    int getG() const { return _g; }
    void setG(int g) { _g = g; }
    int getB() const { return _b; }
    void setB(int b) { _b = b; }
    // The common actions in the box.
    const std::vector<int>& getActionIdList() const { return _actionIdList; }
    void setActionIdList(std::vector<int> actionIdList) { _actionIdList = std::move(actionIdList); }
    // The box in the action program view.
    int getX() const { return _x; }
    void setX(int x) { _x = x; }
    int getY() const { return _y; }
    void setY(int y) { _y = y; }
    int getWidth() const { return _width; }
    void setWidth(int width) { _width = width; }
    int getHeight() const { return _height; }
    void setHeight(int height) { _height = height; }
    // The box is shown collapsed.
    bool getCollapsed() const { return _collapsed; }
    void setCollapsed(bool collapsed) { _collapsed = collapsed; }

private:
    ObjectCommonActionGroupData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    int _a = 0;
    int _r = 0;
    int _g = 0;
    int _b = 0;
    std::vector<int> _actionIdList;
    int _x = 0;
    int _y = 0;
    int _width = 0;
    int _height = 0;
    bool _collapsed = false;
};

}  // namespace zerv::data
