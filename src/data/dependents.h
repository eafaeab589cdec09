#pragma once
// The tie between an owner (a connection, a transaction) and the objects that work on it, safe
// whichever goes first. A dependent ties itself to its owner when it is made and unties itself
// when it goes; an owner that goes first unties every dependent, which from then on finds no
// owner and fails as it would on a closed connection or an ended transaction, instead of
// reaching freed memory. Beyond the dependents' public operations, the owner can only tell them
// news, which each handles in its own way: neither needs the other's private parts.

#include <algorithm>
#include <functional>
#include <vector>

namespace mirolet::data {

// What an owner tells the objects that work on it.
enum class OwnerNews {
  ConnectionLost,  // the server has gone: let go of the client library's handles, asking nothing
  Going,           // the owner is being destroyed: end now, running no events
};

template <class Owner, class Dependent>
class Tie;

// The owner's side: its dependents in the order they were made. Only the owner reaches them.
template <class Owner, class Dependent>
class Dependents {
 public:
  Dependents() = default;
  Dependents(const Dependents&) = delete;
  Dependents& operator=(const Dependents&) = delete;
  ~Dependents() {
    for (Tie<Owner, Dependent>* tie : ties_) tie->owner_ = nullptr;
  }

 private:
  friend Owner;
  friend class Tie<Owner, Dependent>;

  // Calls fn for each dependent. One that goes meanwhile (an event of one may destroy another)
  // is passed over; one that comes meanwhile is not reached.
  template <class Fn>
  void ForEach(Fn fn) const {
    ForEachTie([&fn](Tie<Owner, Dependent>& tie) { fn(*tie.dependent_); });
  }
  void Tell(OwnerNews news) const {
    ForEachTie([news](Tie<Owner, Dependent>& tie) { tie.hear_(news); });
  }
  template <class Fn>
  void ForEachTie(Fn fn) const {
    const std::vector<Tie<Owner, Dependent>*> snapshot = ties_;
    for (Tie<Owner, Dependent>* tie : snapshot)
      if (std::find(ties_.begin(), ties_.end(), tie) != ties_.end()) fn(*tie);
  }

  std::vector<Tie<Owner, Dependent>*> ties_;
};

// The dependent's side: its owner, or null once the owner has gone.
template <class Owner, class Dependent>
class Tie {
 public:
  // hear: how the dependent takes the owner's news.
  Tie(Owner& owner, Dependents<Owner, Dependent>& dependents, Dependent& dependent,
      std::function<void(OwnerNews)> hear)
      : owner_(&owner), dependents_(&dependents), dependent_(&dependent), hear_(std::move(hear)) {
    dependents_->ties_.push_back(this);
  }
  ~Tie() {
    if (owner_ == nullptr) return;
    auto& ties = dependents_->ties_;
    ties.erase(std::find(ties.begin(), ties.end(), this));
  }
  Tie(const Tie&) = delete;
  Tie& operator=(const Tie&) = delete;

  Owner* Get() const { return owner_; }

 private:
  friend class Dependents<Owner, Dependent>;
  Owner* owner_;
  Dependents<Owner, Dependent>* dependents_;
  Dependent* dependent_;
  std::function<void(OwnerNews)> hear_;
};

}  // namespace mirolet::data
