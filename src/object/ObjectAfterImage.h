#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "scene/SceneBudget.h"

namespace zerv {

class EffectAnimation;
class Object;
class ParticleGroup;
class Player;

namespace data {
class AnimationData;
class ObjectData;
}  // namespace data

// The trail of copies an object leaves behind while its switch 11
// (DisplayAfterimage) is on: at a fixed interval the look of the object is
// frozen into the next record, which shows for the after-image duration,
// fading when the definition says so. Records are reused in list order:
// the first inactive one, else the oldest snapshot. A record of an effect
// or particle animation shows it through the effect or particle manager,
// left where the object stood, instead of a player of its own.
class ObjectAfterImage : public engine::Ref {
public:
    // One slot of the trail.
    class AfterImage : public engine::Ref {
    public:
        static engine::RefPtr<AfterImage> create();
        ~AfterImage() override;
        // Stores the object and picks the animation the record shows.
        void init(Object* object);
        void start();
        void tick(float dt);
        void stop();
        // Stops the emission of the record's particles; they live on.
        void stopEmitters() const;

        Player* getPlayer() const { return _player.get(); }
        // The effect or particles of the current snapshot; null when the
        // record shows none or after it stopped.
        EffectAnimation* getEffectAnimation() const { return _effectAnimation.get(); }
        ParticleGroup* getParticleGroup() const { return _particleGroup.get(); }
        bool isActive() const { return _active; }
        float getRemaining300() const { return _remaining300; }
        // The fade's alpha last handed to the copy.
        float getAlpha() const { return _alpha; }

    private:
        AfterImage() = default;
        // The alpha of the fade at the record's age (1 before it starts).
        float fadeAlpha() const;
        void startEffect();
        void startParticles();

        Object* _object = nullptr;  // not retained: the trail lives as long as its object
        engine::RefPtr<Player> _player;
        engine::RefPtr<data::AnimationData> _animation;  // of the effect and particle kinds
        engine::RefPtr<EffectAnimation> _effectAnimation;
        engine::RefPtr<ParticleGroup> _particleGroup;
        int _motionId = -1;
        int _directionId = -1;
        float _remaining300 = 0.0f;
        float _alpha = 1.0f;
        bool _usePlayer = false;
        bool _effectKind = false;
        bool _particleKind = false;
        bool _active = false;
    };
    using AfterImageList = std::vector<engine::RefPtr<AfterImage>>;

    // Null without an object.
    static engine::RefPtr<ObjectAfterImage> create(Object* object);
    static engine::RefPtr<AfterImage> createAfterImage(Object* object);

    virtual void update(float dt);
    // Stops the emitters of every record's particles.
    virtual void stop();

    const AfterImageList& getAfterImageList() const { return _afterImageList; }
    void setAfterImageList(AfterImageList list) { _afterImageList = std::move(list); }
    // 1/300 s to the next snapshot; 0 when the trail takes none.
    float getCountdown300() const { return _countdown300; }
    // What one record of the trail takes: the record and its player's
    // nodes, and the render textures its copy draws through (a SpriteStudio
    // canvas and mask, the pass of a fill or fade).
    static int64_t recordBytes(const AfterImage& record, const data::ObjectData& definition);
    // Bytes a record and each node of its player take beside their
    // textures, at most.
    static constexpr int64_t RECORD_BYTES = 2048;
    static constexpr int64_t NODE_BYTES = 1024;
    // The bytes the trail holds of its scene's after-image budget.
    int64_t getBudgetBytes() const { return _budgetShare.getAmount(); }

protected:
    ObjectAfterImage() = default;
    virtual bool init(Object* object);

private:
    float interval300() const;
    // Up to wanted records, as many as the kind's and the scene's budgets
    // leave room for.
    void createRecords(const data::ObjectData& definition, int64_t wanted);

    Object* _object = nullptr;  // the owner, not retained
    AfterImageList _afterImageList;
    SceneBudget::Share _budgetShare;
    float _countdown300 = 0.0f;
    float _frame300 = 5.0f;
};

}  // namespace zerv
