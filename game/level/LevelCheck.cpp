/*
 * Tests a level layout before it is played: CheckLevel hands the loaded files to a Checker, whose
 * five stages stop at the first fault and leave the reason in the caller's error string. The
 * stages must keep their order, because later ones read what earlier ones store: the group count
 * and positions, then the placed props and their id index, then the positions of the cover points.
 * Plan, name test, catalogue and navigation surface are optional, and the checks that need them
 * are skipped without them. CheckLevelRobots tests the robot tables on its own; GroundBox does the
 * footprint geometry.
 */
#include "game/level/LevelCheck.h"

#include "game/frame/GameObjType.h"
#include "game/level/CameraFraming.h"
#include "game/level/PropCatalogue.h"
#include "game/tables/LocalModelManager.h"
#include "game/tables/TableRules.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <set>

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kAgentRadius = 0.3f; // room a runner needs around a point
constexpr float kCoverReach = 2.0f;  // a cover point stands at most this far from its prop
constexpr float kChestHeight = 1.2f;
constexpr float kShoulder = 0.45f;      // half the player's width, across the lane
constexpr float kRobotBarHeight = 2.3f; // a standing robot's health bar over its feet
constexpr float kRobotHead = 1.6f;      // a standing robot's head over its feet
constexpr float kTopBar = 0.2f;         // the battle's top bar covers this share of the half screen
// The crouching player's chest stays in the bottom quarter of the screen, so the lane above it is the
// robots'.
constexpr float kPlayerChestTop = -0.5f;

// Vec2 has no z, so the world z lands in its y: (3, 1, 7) becomes (3, 7). GroundBox reads its
// centre, half size and test points the same way.
Vec2 ground(const Vec3& v) {
    return {v.x, v.z};
}

std::string fmtVec(const Vec3& v) {
    return fmt::format("({:g}, {:g}, {:g})", v.x, v.y, v.z);
}

// Holds references, so the input, the level files and the error string must outlive it. CheckLevel
// fills it by position, which ties the brace list there to the order of these fields: three
// references first, then eight members that start empty.
struct Checker {
    const LevelCheckInput& in;
    std::string& error;
    const LevelFiles& f;
    std::vector<PlacedProp> props;
    // Prop id to index in props; this is how checkPoints finds the prop that a cover point names.
    std::map<int, size_t> byId;
    // One entry per group and then the end, so 3 groups give 4 entries. Group g stands at index g
    // - 1, and the place the player runs to after it at index g.
    std::vector<Vec3> groupPos;
    // The robots' start points, with group g at index g - 1, as in cameras.
    std::vector<Vec3> aiStart;
    std::vector<Vec3> cameras;
    Vec3 endPos{0};
    // Runs parallel to f.nav.modelList: checkPoints adds one position per entry in file order, and
    // checkCameras and checkReach look it up with the same index.
    std::vector<Vec3> pointPos;
    LevelCheckSummary summary;

    std::string file(std::string_view folder) const { return fmt::format("{}{}", folder, f.name); }

    // Returns false so that a check can store its message and give up in a single return
    // statement.
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // There is no way to report a malformed vector from here, so checkFiles runs
    // ValidateLevelFiles before it calls this.
    template <typename T> static std::vector<Vec3> positions(const std::vector<T>& list) {
        std::vector<Vec3> out;
        for (const T& e : list) {
            out.push_back(ValidatedVector3(e.position));
        }
        return out;
    }

    // Has to run first: summary.groups, set here, is the loop bound and the range limit of the
    // later stages, and the position lists are read by them too.
    bool checkFiles() {
        if (!ValidateLevelFiles(f, error)) {
            return false;
        }
        // The last group entry is the end of the level and not a fight, so 4 entries mean 3
        // groups.
        summary.groups = static_cast<int>(f.group.modelList.size()) - 1;
        groupPos = positions(f.group.modelList);
        aiStart = positions(f.aiStart.modelList);
        cameras = positions(f.camera.modelList);
        endPos = ValidatedVector3(f.environment.endPosition);
        const int g = summary.groups;
        if (in.plan) {
            if (static_cast<int>(in.plan->size()) != g) {
                return fail(
                    fmt::format("{}: the layout has {} groups but the group plan gives it {}; change the "
                                "layout or content/levels/groups.csv (and the robot designer sheet)",
                                file(kGroupFolder), g, in.plan->size()));
            }
            // The two counts must agree: a plan of 2, 3 and 4 robots needs a robotCount of 9.
            // Without a plan they are not compared, and summary.robots stays 0.
            int robots = 0;
            for (const auto& e : *in.plan) {
                robots += e.robots;
            }
            summary.robots = robots;
            if (f.environment.robotCount != robots) {
                return fail(fmt::format("{}: robotCount is {} but the group plan spawns {} robots",
                                        file(kEnviromentFolder), f.environment.robotCount, robots));
            }
        }
        return true;
    }

    // Fills props and byId for the later stages. Messages count props from 1, while the indexes
    // kept here start at 0.
    bool checkProps() {
        if (!PlaceProps(f, props, error)) {
            return false;
        }
        for (size_t i = 0; i < props.size(); ++i) {
            const LevelModel& m = *props[i].model;
            const std::string where =
                fmt::format("{}: prop {} (id {}, '{}')", file(kEnviromentFolder), i + 1, m.id, m.name);
            if (in.isPropName && !in.isPropName(m.name)) {
                return fail(fmt::format(
                    "{} names no level prop template; use a name from content/props/props.json", where));
            }
            // emplace leaves the map alone when the id is already there, so byId[m.id] in the
            // message still gives the first prop with that id. Ids must be unique because a cover
            // point names its prop by id alone.
            if (!byId.emplace(m.id, i).second) {
                return fail(fmt::format("{} repeats the id of prop {}; every prop needs its own id", where,
                                        byId[m.id] + 1));
            }
            if (m.hp < 1) {
                return fail(fmt::format("{} has hp {}; give it 1 or more", where, m.hp));
            }
            // Group 0 is allowed, for props that take no damage. In a level of 3 groups, 0 to 3
            // pass, while 4 and -1 fail.
            if (m.group < 0 || m.group > summary.groups) {
                return fail(
                    fmt::format("{} belongs to group {}, but the level has groups 1 to {} (0: never damaged)",
                                where, m.group, summary.groups));
            }
            if (in.catalogue && !in.catalogue->find(m.name)) {
                return fail(fmt::format("{} is missing from the prop catalogue", where));
            }
        }
        summary.props = static_cast<int>(props.size());
        return true;
    }

    // Multiplies the catalogue size by the prop's scale and halves it: a size of 2 by 1 at scale
    // 1.5 gives half sizes of 1.5 and 0.75. Of the rotation just the turn about the vertical axis
    // is kept, so a tilted prop is measured as if it stood upright. An empty result means that the
    // size is unknown, and the callers then skip their test.
    std::optional<GroundBox> footprint(const PlacedProp& p) const {
        if (!in.catalogue) {
            return std::nullopt;
        }
        const PropDef* def = in.catalogue->find(p.model->name);
        if (!def) {
            return std::nullopt;
        }
        return GroundBox{ground(p.position), Vec2(def->size.x * p.scale.x, def->size.z * p.scale.z) * 0.5f,
                         p.euler.y};
    }

    // Props a runner cannot walk through: fixed, part of the navigation surface, not the floor.
    bool blocks(const PlacedProp& p) const {
        // Without a catalogue, or for a prop it does not list, the answer is no, so such a prop
        // blocks nobody. Either move flag, the template's or the layout's, is enough to let a prop
        // off.
        const PropDef* def = in.catalogue ? in.catalogue->find(p.model->name) : nullptr;
        return def && !def->noNav && !def->move && def->role != PropRole::Floor && !p.model->move;
    }

    // Grows each blocking prop's box by the agent radius, so the spot has room for a runner's body
    // and not just its middle. The caller's text opens the message, so it should name the file and
    // the entry.
    bool checkStandingSpot(const Vec3& pos, const std::string& what) {
        for (const PlacedProp& p : props) {
            if (!blocks(p)) {
                continue;
            }
            if (auto box = footprint(p); box && box->contains(ground(pos), kAgentRadius)) {
                return fail(fmt::format("{} at {} stands inside prop id {} '{}'; move it into the open", what,
                                        fmtVec(pos), p.model->id, p.model->name));
            }
        }
        return true;
    }

    // Takes the points one by one, then each group's totals, then the places the player runs to.
    // Needs props and byId from checkProps.
    bool checkPoints() {
        // Group numbers index these lists directly, so there is one slot more than there are
        // groups, and slot 0 stays unused.
        std::vector<int> player(static_cast<size_t>(summary.groups) + 1), robot(player.size()),
            dun(player.size());
        for (size_t i = 0; i < f.nav.modelList.size(); ++i) {
            const NavModel& n = f.nav.modelList[i];
            const std::string where = fmt::format("{}: point {}", file(kNavFolder), i + 1);
            const Vec3 pos = ValidatedVector3(n.position);
            pointPos.push_back(pos);
            auto prop = byId.find(n.EnvironmentID);
            if (prop == byId.end()) {
                return fail(
                    fmt::format("{} names EnvironmentID {}, which no prop of {} has; use the id of the prop "
                                "that gives the point its cover",
                                where, n.EnvironmentID, file(kEnviromentFolder)));
            }
            if (n.type != "None" && n.type != "Dun") {
                return fail(fmt::format("{} has the type \"{}\"; write \"None\" or \"Dun\"", where, n.type));
            }
            // Must stay ahead of the counters below, which use the group as an index without a
            // test of their own.
            if (n.group < 1 || n.group > summary.groups) {
                return fail(fmt::format("{} belongs to group {}, but the level has groups 1 to {}", where,
                                        n.group, summary.groups));
            }
            const size_t g = static_cast<size_t>(n.group);
            // The type comes before isRobot: a Dun point counts for the shield bearers whatever
            // isRobot says, and adds nothing to the robot or player totals.
            if (n.type == "Dun") {
                ++dun[g];
            } else if (n.isRobot) {
                ++robot[g];
            } else {
                ++player[g];
            }
            if (!checkStandingSpot(pos, where)) {
                return false;
            }
            const PlacedProp& cover = props[prop->second];
            // Dun points skip the distance and side tests. The distance runs to the nearest edge
            // of the prop and not to its middle, so a long wall gives cover along its whole
            // length. When the size is unknown, the side is still tested.
            if (n.type == "None") {
                if (auto box = footprint(cover); box && box->distanceTo(ground(pos)) > kCoverReach) {
                    return fail(
                        fmt::format("{} is {:.1f} m from its cover, prop id {} '{}'; a cover point stands "
                                    "within {:g} m of its prop",
                                    where, box->distanceTo(ground(pos)), n.EnvironmentID, cover.model->name,
                                    kCoverReach));
                }
                // Robots fight from smaller x than the player: the cover stands between the point and them.
                const bool facesRobots = n.isRobot ? cover.position.x > pos.x : cover.position.x < pos.x;
                // With the cover at x 4, a robot point at x 3 and a player point at x 5 both pass.
                // Both comparisons are strict, so a point at x 4 itself fails for either side.
                if (!facesRobots) {
                    return fail(fmt::format(
                        "{} ({}) stands on the wrong side of its cover, prop id {}; the cover must "
                        "be between the point and the {}",
                        where, n.isRobot ? "robot" : "player", n.EnvironmentID,
                        n.isRobot ? "player" : "robots"));
                }
            }
        }
        for (int g = 1; g <= summary.groups; ++g) {
            const size_t k = static_cast<size_t>(g);
            // The plan counts from 0 and groups from 1, so group g reads entry g - 1; checkFiles
            // has already matched the plan's length to the number of groups. Without a plan the
            // fixed entry sets the minimums instead.
            const GroupPlanEntry want = in.plan ? (*in.plan)[k - 1] : GroupPlanEntry{1, 0};
            if (player[k] < 2) {
                return fail(
                    fmt::format("{}: group {} has {} player points; give the player at least two, so it can "
                                "move on when its cover is shot away",
                                file(kNavFolder), g, player[k]));
            }
            if (robot[k] < want.robots) {
                return fail(
                    fmt::format("{}: group {} has {} robot points for {} robots; add robot points (isRobot "
                                "true, type \"None\")",
                                file(kNavFolder), g, robot[k], want.robots));
            }
            if (dun[k] < want.shields) {
                return fail(
                    fmt::format("{}: group {} has {} \"Dun\" points for {} shield bearers; add one per "
                                "shield bearer",
                                file(kNavFolder), g, dun[k], want.shields));
            }
            summary.playerPoints += player[k];
            summary.robotPoints += robot[k];
            summary.dunPoints += dun[k];
        }
        // The group file's last entry is where the player runs after the last group.
        for (size_t g = 0; g < groupPos.size(); ++g) {
            const std::string what =
                static_cast<int>(g) < summary.groups
                    ? fmt::format("{}: group position {}", file(kGroupFolder), g + 1)
                    : fmt::format("{}: the end (group position {})", file(kGroupFolder), g + 1);
            if (!checkStandingSpot(groupPos[g], what)) {
                return false;
            }
        }
        // endPosition comes from the environment file and is a separate value from the last group
        // entry, so it gets its own test.
        return checkStandingSpot(endPos, fmt::format("{}: endPosition", file(kEnviromentFolder)));
    }

    // A robot standing at `feet` is seen whole from `cam`, its health bar under the top bar.
    static bool showsRobot(const Vec3& cam, const Vec3& feet) {
        // The view's y is 1 at the top edge, and the top bar takes 0.2 of it, so the health bar
        // may reach 0.8 at most.
        const Vec3 bar = feet + Vec3(0, kRobotBarHeight, 0);
        return CameraSees(cam, feet) && CameraSees(cam, bar) && CameraViewPoint(cam, bar).y <= 1.0f - kTopBar;
    }

    // The first prop other than the cover `coverId` and the floor that stands on the line of sight
    // from `eye` to `target`, or null.
    const PlacedProp* hides(const Vec3& eye, const Vec3& target, int coverId) const {
        // Each prop is treated as a box between three pairs of planes. The line of sight runs from
        // 0 at the eye to 1 at the target, and enter to leave is the stretch of it that lies
        // between all the pairs tried so far. If a stretch remains after the third pair, the box
        // is on the line.
        for (const PlacedProp& p : props) {
            const PropDef* def = in.catalogue ? in.catalogue->find(p.model->name) : nullptr;
            if (!def || def->role == PropRole::Floor || p.model->id == coverId) {
                continue;
            }
            // Turning the line into the prop's own axes, and not the box into the world's, lets
            // each axis be tested from -half to half. The centre lies half a height above the
            // position because a prop's position is taken as the middle of its base.
            const Vec3 half = def->size * p.scale * 0.5f;
            const engine::Quat toLocal = glm::inverse(engine::math::fromEuler(p.euler));
            const Vec3 centre = p.position + Vec3(0, half.y, 0);
            const Vec3 a = toLocal * (eye - centre);
            const Vec3 d = toLocal * (target - eye);
            float enter = 0.0f, leave = 1.0f;
            for (int k = 0; k < 3 && enter <= leave; ++k) {
                // A line parallel to this pair of planes does not cross them, and dividing by a
                // d[k] near zero would give useless numbers. If it runs between the planes, the
                // stretch stays as it is; if it runs outside, leave drops below enter and the loop
                // ends with a miss.
                if (std::fabs(d[k]) < 1e-6f) {
                    if (std::fabs(a[k]) > half[k]) {
                        leave = -1.0f;
                    }
                    continue;
                }
                // With half 1, a -4 and d 8, the line enters at 0.375 and leaves at 0.625, which
                // is a hit. With d 2 it would enter at 1.5, beyond the target, while leave stays
                // at 1, which is a miss.
                float t0 = (-half[k] - a[k]) / d[k], t1 = (half[k] - a[k]) / d[k];
                // When d[k] is negative the line meets the upper plane first, so the two crossings
                // change places.
                if (t0 > t1) {
                    std::swap(t0, t1);
                }
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
            }
            if (enter <= leave) {
                return &p;
            }
        }
        return nullptr;
    }

    // Each group's camera point shows the player at the group position and crouched at every one of
    // its cover points, shoulders and all, in the bottom part of the screen; and a robot standing on
    // the robots' start point or any robot point of the group whole, its health bar under the bar at
    // the top of the screen, and large enough to read on a phone.
    bool checkCameras() {
        // Starts at the full screen height so that a robot point with a smaller share replaces it.
        // The strict comparison below keeps the earliest of several equal points.
        summary.smallestRobotShare = 1.0f;
        for (int g = 1; g <= summary.groups; ++g) {
            const Vec3& cam = cameras[static_cast<size_t>(g - 1)];
            const Vec3 player = groupPos[static_cast<size_t>(g - 1)] + Vec3(0, kChestHeight, 0);
            if (!CameraSees(cam, player)) {
                return fail(
                    fmt::format("{}: camera point {} at {} does not show the player at group position {}",
                                file(kCameraFolder), g, fmtVec(cam), fmtVec(player)));
            }
            for (size_t i = 0; i < f.nav.modelList.size(); ++i) {
                const NavModel& n = f.nav.modelList[i];
                if (n.group != g) {
                    continue;
                }
                const Vec3& p = pointPos[i];
                // Stays null while the point passes; otherwise it supplies the wording for the
                // shared message at the end of the loop. A robot that is too small or has its head
                // hidden returns at once with its own text, because those messages carry other
                // details.
                const char* fault = nullptr;
                if (n.isRobot) {
                    const float share = StandingRobotShare(cam, p);
                    if (share < summary.smallestRobotShare) {
                        summary.smallestRobotShare = share;
                        summary.smallestRobotGroup = g;
                        summary.smallestRobotPoint = static_cast<int>(i) + 1;
                    }
                    // The tests go from being in view, to size, to a clear line to the head. The
                    // point's own cover is left out of the last one, since it is meant to stand
                    // close to the robot.
                    if (!showsRobot(cam, p)) {
                        fault = "a robot standing on";
                    } else if (share < CameraFraming::kLeastRobotShare) {
                        return fail(fmt::format(
                            "{}: camera point {} at {} shows a robot standing on point {} of {} at "
                            "{} only {:.1f} % of the screen's height tall (at least {:g} %); move "
                            "the camera point or the point nearer",
                            file(kCameraFolder), g, fmtVec(cam), i + 1, file(kNavFolder), fmtVec(p),
                            share * 100.0f, CameraFraming::kLeastRobotShare * 100.0f));
                    } else if (const PlacedProp* wall =
                                   hides(cam, p + Vec3(0, kRobotHead, 0), n.EnvironmentID)) {
                        return fail(fmt::format(
                            "{}: prop id {} '{}' hides the head of a robot standing on point {} of "
                            "{} at {} from camera point {} at {}; move the prop out of the line",
                            file(kEnviromentFolder), wall->model->id, wall->model->name, i + 1,
                            file(kNavFolder), fmtVec(p), g, fmtVec(cam)));
                    }
                } else if (!CameraSees(cam, p + Vec3(0, kChestHeight, -kShoulder)) ||
                           !CameraSees(cam, p + Vec3(0, kChestHeight, kShoulder))) {
                    // One shoulder out of view is enough to fail. The shoulders lie 0.45 to either
                    // side along z, because the two sides face each other along x.
                    fault = "the player at";
                } else if (CameraViewPoint(cam, p + Vec3(0, kChestHeight, 0)).y > kPlayerChestTop) {
                    fault = "the player near the bottom of the screen at";
                }
                if (fault) {
                    return fail(fmt::format(
                        "{}: camera point {} at {} does not show {} point {} of {} at {}; move "
                        "the camera point or the point",
                        file(kCameraFolder), g, fmtVec(cam), fault, i + 1, file(kNavFolder), fmtVec(p)));
                }
            }
            // The robots of the group appear at their start point and run to cover in sight.
            const Vec3& start = aiStart[static_cast<size_t>(g - 1)];
            if (!showsRobot(cam, start)) {
                return fail(
                    fmt::format("{}: camera point {} at {} does not show the robots' start point {} at {}",
                                file(kCameraFolder), g, fmtVec(cam), g, fmtVec(start)));
            }
        }
        return true;
    }

    // Asks the navigation surface about the runs of the battle, group by group, and passes at once
    // when there is none. Uses the positions that checkFiles and checkPoints stored.
    bool checkReach() {
        const LevelNavigation* nav = in.navigation;
        if (!nav) {
            return true;
        }
        auto need = [&](const Vec3& from, const Vec3& to, const std::string& what) {
            if (!nav->reachable(from, to)) {
                return fail(
                    fmt::format("{}: no walkable way from {} to {}; open a gap in the props between them",
                                what, fmtVec(from), fmtVec(to)));
            }
            return true;
        };
        for (int g = 1; g <= summary.groups; ++g) {
            const Vec3& here = groupPos[static_cast<size_t>(g - 1)];
            // groupPos has one entry more than there are groups, so this index is in range for the
            // last group too, where it gives the end.
            const Vec3& next = groupPos[static_cast<size_t>(g)];
            for (size_t i = 0; i < f.nav.modelList.size(); ++i) {
                const NavModel& n = f.nav.modelList[i];
                if (n.group != g) {
                    continue;
                }
                const std::string what = fmt::format("{} group {}, point {}", f.name, g, i + 1);
                // A player point needs both the way in and the way on to the next position, each
                // asked in the direction of the run. Robot and Dun points need just the way from
                // the robots' start point.
                if (!n.isRobot && n.type == "None") {
                    // The player runs from the group position to its cover, and from cover on.
                    if (!need(here, pointPos[i], what + " (player)") ||
                        !need(pointPos[i], next, what + " (player, on)")) {
                        return false;
                    }
                } else if (!need(aiStart[static_cast<size_t>(g - 1)], pointPos[i], what + " (robot)")) {
                    return false;
                }
            }
            if (!need(here, next,
                      fmt::format("{} group {} to {}", f.name, g,
                                  g < summary.groups ? "the next" : "the end"))) {
                return false;
            }
        }
        return true;
    }
};

} // namespace

// Turns the offset from the centre back by the yaw, so the test becomes two plain comparisons
// along the box's own axes. With half sizes 2 and 0.5 and a yaw of 90 degrees, a point 1.5 away
// along z is inside, because the long side now lies that way. A point exactly on the grown edge
// counts as outside.
bool GroundBox::contains(const Vec2& p, float margin) const {
    const float a = glm::radians(yawDegrees);
    const Vec2 d = p - center;
    const float lx = d.x * std::cos(a) - d.y * std::sin(a);
    const float lz = d.x * std::sin(a) + d.y * std::cos(a);
    return std::fabs(lx) < halfSize.x + margin && std::fabs(lz) < halfSize.y + margin;
}

// Uses the same turn as contains, then measures how far the point sticks out past each half size.
// With half sizes 1 and 0.5, a local offset of (4, 4.5) sticks out by 3 and 4, so the distance is
// 5. Inside the box both are 0 and so is the result.
float GroundBox::distanceTo(const Vec2& p) const {
    const float a = glm::radians(yawDegrees);
    const Vec2 d = p - center;
    const float lx = d.x * std::cos(a) - d.y * std::sin(a);
    const float lz = d.x * std::sin(a) + d.y * std::cos(a);
    const float ox = std::max(0.0f, std::fabs(lx) - halfSize.x);
    const float oz = std::max(0.0f, std::fabs(lz) - halfSize.y);
    return std::sqrt(ox * ox + oz * oz);
}

// The group count must leave out the end entry of the group file, or the row would be asked for
// robots where nobody fights.
bool CheckLevelRobots(LocalModelManager& tables, int designerId, int groups, std::string& error) {
    const Level_RobotDesigner* row = tables.GetLevel_RobotDesignerModelInstance().GetElementById(designerId);
    if (!row) {
        error = fmt::format(
            "Level_RobotDesigner has no row {}, which gives the robots of layout {}; add the row to "
            "Level_RobotDesigner.csv",
            designerId, designerId);
        return false;
    }
    std::string fault;
    const std::vector<std::vector<int>> robots = parseRobotGroups(*row, &fault);
    if (!fault.empty()) {
        error = fault;
        return false;
    }
    // A row with more groups than the layout passes; the loop below looks at the first ones, as
    // many as the layout has.
    if (static_cast<int>(robots.size()) < groups) {
        error = fmt::format(
            "Level_RobotDesigner row {}: the index \"{}\" gives {} groups of robots, but the layout has "
            "{} groups; give each group its robots, groups parted by \"|\"",
            row->id, row->index, robots.size(), groups);
        return false;
    }
    for (int g = 0; g < groups; ++g) {
        const std::vector<int>& ids = robots[static_cast<size_t>(g)];
        if (ids.empty()) {
            error = fmt::format(
                "Level_RobotDesigner row {}: group {} of the index \"{}\" lists no robot, so it could "
                "never be cleared; list its Robot_role ids",
                row->id, g + 1, row->index);
            return false;
        }
        for (const int id : ids) {
            const Robot_role* role = tables.GetRobot_roleModelInstance().GetElementById(id);
            if (!role) {
                error = fmt::format(
                    "Level_RobotDesigner row {}: group {} names the robot role {}, which Robot_role "
                    "has no row for; use the id of a Robot_role row",
                    row->id, g + 1, id);
                return false;
            }
            // Prop names are looked up among the same object types, so a name can be known and
            // still not be a robot; both tests are needed.
            const auto type = GameObjTypeFromName(role->notes);
            if (!type || !IsRoleTemplate(*type)) {
                error = fmt::format(
                    "Robot_role row {} (group {} of Level_RobotDesigner row {}) names the template "
                    "'{}', which is not a robot template; write NewRobot, Robot1 or robot_1 to "
                    "robot_30 in its notes",
                    id, g + 1, row->id, role->notes);
                return false;
            }
        }
    }
    return true;
}

// Each entry keeps a pointer into files, so the files must outlive the result and their prop list
// must not change meanwhile. On failure the list holds the props read before the malformed one.
bool PlaceProps(const LevelFiles& files, std::vector<PlacedProp>& out, std::string& error) {
    out.clear();
    out.reserve(files.environment.modelList.size());
    for (size_t i = 0; i < files.environment.modelList.size(); ++i) {
        const LevelModel& m = files.environment.modelList[i];
        PlacedProp p;
        p.model = &m;
        std::string why;
        // Moves along with the reads below, so that the message names the vector that failed.
        // After a failure the remaining vectors are not read.
        const char* field = "position";
        bool ok = ReadLevelVector(m.position, LevelVector::Position, p.position, why);
        if (ok) {
            field = "rotation";
            ok = ReadLevelVector(m.rotation, LevelVector::Rotation, p.euler, why);
        }
        if (ok) {
            field = "scale";
            ok = ReadLevelVector(m.scale, LevelVector::Scale, p.scale, why);
        }
        if (!ok) {
            error = fmt::format("{}{}: prop {} (id {}) {} {}", kEnviromentFolder, files.name, i + 1, m.id,
                                field, why);
            return false;
        }
        out.push_back(p);
    }
    return true;
}

std::optional<LevelCheckSummary> CheckLevel(const LevelCheckInput& input, std::string& error) {
    if (!input.files) {
        error = "no level files to check";
        return std::nullopt;
    }
    // The values follow the order of Checker's fields, so a field added there needs its place here
    // as well.
    Checker c{input, error, *input.files, {}, {}, {}, {}, {}, {}, {}, {}};
    // The chain stops at the first stage that returns false, so no stage runs on data that an
    // earlier one left incomplete.
    if (!c.checkFiles() || !c.checkProps() || !c.checkPoints() || !c.checkCameras() || !c.checkReach()) {
        return std::nullopt;
    }
    return c.summary;
}

} // namespace game
