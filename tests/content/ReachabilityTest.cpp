// From each chapter's spawn, at the player's size, step and jump, a walk over the colliders shows which
// objects are in reach at each step of the chapter: each step's objects are in reach once its gates are
// open, and none of a later step's before. A step may also name where a portal it opens puts the player
// ('arrive'), walked from as well from then on. The steps are data beside the chapter's layout tool. No
// floor the player reaches ends over nothing, where a step too far is a fall for ever.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/input/FirstPersonController.h"
#include "game/input/PlayerController.h"
#include "tests/content/ContentFixture.h"
#include "tests/content/ReachWalk.h"

namespace {

// Reach of an object: its trigger zones; without one, its solid boxes from an arm's length; without
// colliders, a spot around its position.
constexpr float ArmsLength = 1;
constexpr float SpotRadius = 1.5f;

class ReachabilityTest : public ContentTest, public ::testing::WithParamInterface<Chapter> {
protected:
    engine::GameObject* Named(const std::string& name, std::vector<std::string>& findings) {
        engine::GameObject* found = nullptr;
        int count = 0;
        for (engine::GameObject* go : Objects())
            if (go->name == name) found = go, ++count;
        if (count != 1) findings.push_back("'" + name + "' names " + std::to_string(count) + " objects");
        return count == 1 ? found : nullptr;
    }
    std::vector<engine::GameObject*> Objects() const {
        std::vector<engine::GameObject*> out;
        std::function<void(engine::Transform*)> add = [&](engine::Transform* t) {
            out.push_back(t->gameObject());
            for (engine::Transform* child : t->Children())
                add(child);
        };
        for (engine::Transform* root : scene_->Roots())
            add(root);
        return out;
    }

    // Whether a player standing at feet overlaps the object's reach.
    bool Reaches(const engine::Vector3& feet, engine::GameObject* go, float radius, float height) const {
        std::vector<engine::BoxCollider*> boxes, zones;
        for (engine::BoxCollider* b : go->GetComponentsInChildren<engine::BoxCollider>(true))
            (b->isTrigger ? zones : boxes).push_back(b);
        const std::vector<engine::BoxCollider*>& shapes = zones.empty() ? boxes : zones;
        const float margin = radius + (zones.empty() ? ArmsLength : 0);
        const engine::Vector3 body[] = {feet + engine::Vector3(0, radius, 0),
                                        feet + engine::Vector3(0, height / 2, 0),
                                        feet + engine::Vector3(0, height - radius, 0)};
        if (shapes.empty()) {
            const engine::Vector3 at = go->transform()->position();
            for (const auto& p : body)
                if (glm::length(engine::Vector2(p.x - at.x, p.z - at.z)) <= SpotRadius &&
                    std::abs(p.y - at.y) <= height + SpotRadius)
                    return true;
            return false;
        }
        for (engine::BoxCollider* box : shapes) {
            const engine::Vector3 scale =
                glm::max(glm::abs(box->transform()->lossyScale()), engine::Vector3(1e-3f));
            for (const auto& p : body) {
                const engine::Vector3 local = box->transform()->InverseTransformPoint(p) - box->center;
                const engine::Vector3 half = box->size / 2.0f + engine::Vector3(margin) / scale;
                if (glm::all(glm::lessThanEqual(glm::abs(local), half))) return true;
            }
        }
        return false;
    }

    engine::Scene* scene_ = nullptr;
};

TEST_P(ReachabilityTest, EachStepsObjectsAreInReachAtTheirStepAndNotBeforeAndNoEdgeLeadsIntoNothing) {
    const Chapter& chapter = GetParam();
    std::vector<std::string> findings;
    const std::filesystem::path file = std::filesystem::path(engine::Assets::Root()).parent_path() / "tools" /
                                       chapter.toolFolder / (chapter.scene + ".steps.json");
    std::ifstream in(file);
    if (!in) {
        findings.push_back("no step description " + file.filename().string() + " beside its layout tool");
        ExpectOnlyKnownGaps(chapter.scene, "reach", findings);
        return;
    }
    const engine::Json steps = engine::Json::parse(in)["steps"];
    StoreReturningPlayer(chapter.level);
    BootToMenu();
    scene_ = EnterStoredLevel(chapter.scene);
    ASSERT_NE(scene_, nullptr) << chapter.scene << " is not reached";

    FirstPersonController* fps = PlayerController::Instance()->controller.Get();
    ASSERT_NE(fps, nullptr);
    auto* capsule = fps->GetComponent<engine::CharacterController>();
    ASSERT_NE(capsule, nullptr);
    ReachWalk::Body body;
    body.radius = capsule->radius;
    body.height = capsule->height;
    body.stepHeight = capsule->stepOffset;
    body.slopeLimit = capsule->slopeLimit;
    const float fall = 9.81f * fps->m_GravityMultiplier;
    body.jumpHeight = fps->m_JumpSpeed * fps->m_JumpSpeed / (2 * fall);
    body.jumpReach = fps->m_RunSpeed * 2 * fps->m_JumpSpeed / fall;
    const engine::Vector3 feet =
        fps->transform()->position() + capsule->center - engine::Vector3(0, capsule->height / 2, 0);

    // Every step's objects, looked up before any step changes the scene.
    std::vector<std::vector<std::pair<std::string, engine::GameObject*>>> reach(steps.size());
    for (size_t k = 0; k < steps.size(); ++k)
        for (const auto& name : steps[k].value("reach", engine::Json::array()))
            reach[k].emplace_back(name.get<std::string>(), Named(name.get<std::string>(), findings));

    ReachWalk walk(body, fps->gameObject());
    std::vector<engine::Vector3> starts{feet};
    std::vector<std::string> edges;
    for (size_t k = 0; k < steps.size(); ++k) {
        const std::string step = "step '" + steps[k].value("name", std::to_string(k)) + "'";
        for (const auto& name : steps[k].value("open", engine::Json::array()))
            if (engine::GameObject* go = Named(name.get<std::string>(), findings))
                for (engine::Collider* c : go->GetComponentsInChildren<engine::Collider>(true))
                    if (!c->isTrigger) c->SetEnabled(false);
        for (const auto& name : steps[k].value("appear", engine::Json::array()))
            if (engine::GameObject* go = Named(name.get<std::string>(), findings)) go->SetActive(true);
        // A part that slides or rises into place at this step, such as a bridge, stands where its marker is.
        const engine::Json moves = steps[k].value("move", engine::Json::object());
        for (const auto& [name, marker] : moves.items())
            if (engine::GameObject* go = Named(name, findings))
                if (engine::GameObject* to = Named(marker.get<std::string>(), findings))
                    go->transform()->SetPosition(to->transform()->position());
        for (const auto& name : steps[k].value("arrive", engine::Json::array()))
            if (engine::GameObject* go = Named(name.get<std::string>(), findings))
                starts.push_back(go->transform()->position() + engine::Vector3(0, body.stepHeight, 0));
        std::vector<engine::Vector3> reached, drops;
        for (const engine::Vector3& start : starts) {
            const std::vector<engine::Vector3> from = walk.Walk(start);
            reached.insert(reached.end(), from.begin(), from.end());
            drops.insert(drops.end(), walk.Drops().begin(), walk.Drops().end());
        }
        if (!drops.empty())
            edges.push_back(step + ": " + std::to_string(drops.size()) +
                            " edges lead off the floor into nothing, the first at x " +
                            std::to_string(std::lround(drops.front().x)) + ", z " +
                            std::to_string(std::lround(drops.front().z)));
        auto inReach = [&](engine::GameObject* go) {
            for (const auto& p : reached)
                if (Reaches(p, go, body.radius, body.height)) return true;
            return false;
        };
        for (size_t j = 0; j < steps.size(); ++j)
            for (const auto& [name, go] : reach[j]) {
                if (!go) continue;
                const bool reachable = inReach(go);
                if (j <= k && !reachable) findings.push_back(step + ": " + name + " is out of reach");
                if (j > k && reachable)
                    findings.push_back(step + ": " + name + " of a later step is already in reach");
            }
    }
    ExpectOnlyKnownGaps(chapter.scene, "reach", findings);
    ExpectOnlyKnownGaps(chapter.scene, "edges", edges);
}

INSTANTIATE_TEST_SUITE_P(Chapters, ReachabilityTest, ::testing::ValuesIn(Chapters()),
                         [](const auto& info) { return info.param.scene; });

} // namespace
