#include "gui/animation/animation_manager.h"

#include <algorithm>

namespace qzlibs::animation {

void AnimationManager::Step(const TimerEvent* event) {
    const size_t before = running_.size();
    std::erase_if(running_, [](const Pointer& a) { return a->IsFinished(); });
    if (running_.size() != before) ++removals_;
    for (Pointer& a : pending_) running_.push_back(std::move(a));
    pending_.clear();
    // A snapshot: notifications may remove, replace or clear meanwhile. The
    // outermost pass reuses the member buffer, so a steady tick allocates
    // nothing; a tick stepped from inside a notification takes its own copy.
    std::vector<Pointer> nested;
    std::vector<Pointer>& pass = stepping_ ? nested : pass_;
    struct Pass {
        std::vector<Pointer>& list;
        bool& stepping;
        const bool outermost;
        // Keeps the capacity and lets removed animations go now, also when a
        // step throws.
        ~Pass() {
            list.clear();
            if (outermost) stepping = false;
        }
    } guard{pass, stepping_, !stepping_};
    pass.assign(running_.begin(), running_.end());
    stepping_ = true;
    const uint64_t removalsAtStart = removals_;
    for (const Pointer& a : pass) {
        if (removals_ != removalsAtStart && !Contains(a.get())) continue;
        a->Step(event);
    }
}

void AnimationManager::Add(const Pointer& animation, bool replace) {
    if (!animation) return;
    if (replace) RemoveByName(animation->GetName());
    pending_.push_back(animation);
    animation->Start();
}

namespace {

template <typename Match>
bool EraseFirst(std::vector<SmartPointer<IAnimation>>& list, Match match) {
    const auto it = std::find_if(list.begin(), list.end(), match);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

bool AnimationManager::RemoveByName(const std::string& name) {
    const auto named = [&name](const Pointer& a) { return a->GetName() == name; };
    if (EraseFirst(running_, named)) {
        ++removals_;
        return true;
    }
    return EraseFirst(pending_, named);
}

bool AnimationManager::Remove(const IAnimation* animation) {
    if (!EraseFirst(running_, [animation](const Pointer& a) { return a.get() == animation; })) return false;
    ++removals_;
    return true;
}

bool AnimationManager::EndCyclingByName(const std::string& name) {
    for (const std::vector<Pointer>* list : {&running_, &pending_}) {
        for (const Pointer& a : *list) {
            if (a->GetName() == name) {
                a->SetCyclingBehavior(CyclingOnce);
                return true;
            }
        }
    }
    return false;
}

bool AnimationManager::Contains(const IAnimation* animation) const {
    return std::any_of(running_.begin(), running_.end(), [animation](const Pointer& a) { return a.get() == animation; });
}

bool AnimationManager::ContainsName(const std::string& name) const {
    const auto named = [&name](const Pointer& a) { return a->GetName() == name; };
    return std::any_of(pending_.begin(), pending_.end(), named) ||
           std::any_of(running_.begin(), running_.end(), named);
}

void AnimationManager::Clear() {
    if (!running_.empty()) ++removals_;
    running_.clear();
    pending_.clear();
}

namespace {

// Never destroyed: the window layer may be gone by static destruction, so the
// helper ends only by ReleaseInstance.
SmartPointer<AnimationHelper>& Global() {
    static auto* instance = new SmartPointer<AnimationHelper>();
    return *instance;
}

}  // namespace

AnimationHelper::AnimationHelper()
    : manager_(new AnimationManager()), timer_(new timing::WindowsTimer()) {
    timer_->AddListener(this);
    timer_->SetPeriod(30);
    timer_->Start();
}

AnimationHelper::~AnimationHelper() {
    if (timer_) {
        timer_->Stop();
        timer_->RemoveListener(this);
        timer_->DestroyWindow();
    }
    timer_.reset();
    manager_.reset();
}

SmartPointer<AnimationHelper> AnimationHelper::GetInstance() {
    SmartPointer<AnimationHelper>& global = Global();
    if (!global) global = SmartPointer<AnimationHelper>(new AnimationHelper());
    return global;
}

SmartPointer<AnimationHelper> AnimationHelper::ExistingInstance() { return Global(); }

void AnimationHelper::ReleaseInstance() { Global().reset(); }

void AnimationHelper::OnTimer(const TimerEvent* event) {
    if (manager_) manager_->Step(event);
}

}  // namespace qzlibs::animation
