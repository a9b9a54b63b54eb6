#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "presentation/Movie.h"

namespace zerv {
class Object;
namespace data {
class ObjectCommandMovieShowData;
}
}  // namespace zerv

// The movies shown over the running scene by show-movie commands, in the
// order they were added. The scene updates it once a frame, after the
// pictures and also while it waits. While a movie or a picture stops the
// game every movie but the first that stops it is paused; movies go at
// their end, at their object's action change, or with their object. Made on
// the first getInstance, released by purge.
class MovieManager : public engine::Ref {
public:
    using MovieList = std::vector<engine::RefPtr<zerv::Movie>>;

    static MovieManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~MovieManager() override;

    // Plays the command's movie for the object, or for each object it has
    // locked, and attaches them by their layer.
    virtual void addMovie(zerv::Object* object, zerv::data::ObjectCommandMovieShowData* showData);
    // Runs or pauses the movies by the game-stop rule, then removes those
    // that ended or close.
    virtual void update(float dt);
    // Takes the movie off the screen, releases the stops it holds and drops
    // it (which stops playback).
    virtual void removeMovie(zerv::Movie* movie);
    // Removes every movie of the object.
    virtual void removeMovie(zerv::Object* object);

    // The movies of the object, in list order.
    MovieList getMovieArray(const zerv::Object* object) const;
    // The first movie that stops the game; null for none.
    zerv::Movie* getMovieCheckGameStop() const;
    bool checkGameStop() const { return getMovieCheckGameStop() != nullptr; }

    virtual const MovieList& getMovieList() const { return _movieList; }
    virtual void setMovieList(MovieList list) { _movieList = std::move(list); }

protected:
    MovieManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<MovieManager> manager);

private:
    // Attaches the movie's plate and sprite; false when it has no place to
    // go (the movie is then dropped).
    bool attach(zerv::Movie& movie);

    MovieList _movieList;
};
