#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "presentation/Image.h"

namespace zerv {
class Object;
namespace data {
class ObjectCommandImageShowData;
}
}  // namespace zerv

// The pictures shown over the running scene by show-image commands, in the
// order they were added. The scene updates it once a frame, before the
// movies and also while it waits. While a picture or a movie stops the
// game only the first picture that stops it is updated; pictures close when
// their time ends, by OK or by their object's action change, and go with
// their object. Made on the first getInstance, released by purge.
class ImageManager : public engine::Ref {
public:
    using ImageList = std::vector<engine::RefPtr<zerv::Image>>;

    static ImageManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~ImageManager() override;

    // Shows the command's picture for the object, or for each object it has
    // locked, and attaches them by their layer.
    virtual void addImage(zerv::Object* object, zerv::data::ObjectCommandImageShowData* showData);
    // Updates the pictures the game-stop rule lets run, then removes those
    // that stopped or close.
    virtual void update(float dt);
    // Takes the picture off the screen, releases the stops it holds and
    // drops it.
    virtual void removeImage(zerv::Image* image);
    // Removes every picture of the object.
    virtual void removeImage(zerv::Object* object);

    // The pictures of the object, in list order.
    ImageList getImageArray(const zerv::Object* object) const;
    // The first picture that stops the game; null for none.
    zerv::Image* getImageCheckGameStop() const;
    bool checkGameStop() const { return getImageCheckGameStop() != nullptr; }

    virtual const ImageList& getImageList() const { return _imageList; }
    virtual void setImageList(ImageList list) { _imageList = std::move(list); }

protected:
    ImageManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<ImageManager> manager);

private:
    // Attaches the picture's sprite; false when it has no place to go (the
    // picture is then dropped).
    bool attach(zerv::Image& image, const zerv::Object& commander);

    ImageList _imageList;
};
