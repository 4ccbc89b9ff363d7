/*
 * Holds the sequence rules as functions without state: callers pass in the order, the presses and
 * the station ids, and keep the results themselves. The layout check collects every problem it
 * finds instead of stopping at the first.
 */
#include "game/puzzles/SequenceOrder.h"

#include <algorithm>
#include <map>

void SequenceOrder::Shuffle(std::vector<int>& sequence, engine::RandomGenerator& random) {
    std::vector<int> pool = sequence;
    for (size_t i = 0; i < sequence.size(); ++i) {
        const int pick = random.Range(0, static_cast<int>(pool.size()));
        sequence[i] = pool[static_cast<size_t>(pick)];
        // Removing the picked entry by position, not by value, keeps duplicates: {2, 2, 5} still
        // yields two 2s and one 5.
        pool.erase(pool.begin() + pick);
    }
}

SequenceOrder::Verdict SequenceOrder::Judge(const std::vector<int>& sequence,
                                            const std::vector<int>& pressed) {
    // Only the part both lists have is compared. Against {2, 5, 1}, the presses {2, 5} are still
    // collecting, while {2, 1} is wrong at index 1.
    const size_t covered = std::min(sequence.size(), pressed.size());
    for (size_t i = 0; i < covered; ++i)
        if (sequence[i] != pressed[i]) return Verdict::Wrong;
    return pressed.size() == sequence.size() ? Verdict::Complete : Verdict::Collecting;
}

std::vector<std::string> SequenceOrder::LayoutProblems(const std::vector<int>& sequence,
                                                       const std::vector<std::vector<int>>& stationIds,
                                                       int hintPlaces) {
    std::vector<std::string> problems;
    if (sequence.empty()) problems.push_back("the sequence is empty");
    std::map<int, int> required, carried;
    for (int id : sequence)
        ++required[id];
    for (const std::vector<int>& station : stationIds) {
        std::vector<int> ids = station;
        // A station counts once per id however often it lists it, and unique drops only adjacent
        // repeats, hence the sort. With stations {2, 2} and {5}, id 2 is carried once, so a
        // sequence needing it twice is reported.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (int id : ids)
            ++carried[id];
    }
    for (const auto& [id, count] : required) {
        const int stations = carried.count(id) ? carried[id] : 0;
        if (stations == 0)
            problems.push_back("id " + std::to_string(id) + " is on no station");
        else if (count > stations)
            problems.push_back("id " + std::to_string(id) + " is required " + std::to_string(count) +
                               " times but only " + std::to_string(stations) + " station(s) carry it");
        // Tested apart from the stations, so one id can give two problems. A negative count skips
        // the test; zero reports every required id.
        if (hintPlaces >= 0 && (id < 1 || id > hintPlaces))
            problems.push_back("id " + std::to_string(id) + " has no hint place");
    }
    return problems;
}
