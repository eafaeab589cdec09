#pragma once
// How the things that show or follow a query (a grid model, a data source) hear what happens
// to it, and the list of them a query keeps.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace mirolet::data {

class Field;

// The notices a query gives. Those about rows read anew or removed fall back on
// DataSetChanged, for a follower to which any change of the rows is the same.
class DataLink {
 public:
  virtual ~DataLink() = default;
  virtual void DataSetChanged() {}  // closed: the rows are gone
  // Closed because its transaction ended (a commit, a rollback): the window that ended it
  // often reads the rows again at once.
  virtual void DataSetClosedByTransaction() { DataSetChanged(); }
  virtual void DataSetOpened() { DataSetChanged(); }  // opened: the rows were read anew
  // A delete took this row away; the rows after it moved up by one.
  virtual void RowRemoved(std::size_t /*row*/) { DataSetChanged(); }
  virtual void RecordChanged(const Field* /*field*/) {}  // a value of the current row; null: all
  virtual void CurrentChanged() {}                       // another row became current
  virtual void StateChanged() {}                         // browse, edit
  // The row in editing is about to be posted: a follower that holds a value not yet given to
  // the row (an editor still open) gives it now, and throws to refuse the whole row (a value
  // the field cannot take): nothing is written and the row stays in editing.
  virtual void UpdateRecord() {}
  virtual void DataSetDestroyed() {}  // the query is going: let go of it
  // Told of every read before its rows are asked for, and once it is over however it ended:
  // meanwhile the connection's thread fills the query's rows, which must not be looked at.
  virtual void DataSetReadBegins() {}
  virtual void DataSetReadOver() {}
  // An open is reading its rows: told once the read has taken a quarter of a second (after
  // the statement has run, or as rows arrive), then every tenth of a second (rows: how many so
  // far; the query is not open yet, and its rows must not be looked at). A short read is told
  // nothing. A read told of is told once more when its last row is in. A follower that throws
  // stops the read (as Stop does): the open fails with that error, as any failed open does.
  virtual void DataSetReading(std::size_t /*rows*/) {}
  // The read that DataSetReading told of has ended, whether the open succeeded or failed
  // (only after a read that was told of).
  virtual void DataSetReadEnded() {}
};

class DataLinks {
 public:
  void Add(DataLink* link) { links_.push_back(link); }
  void Remove(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  }
  void Clear() { links_.clear(); }

  // Tells every link; one that goes while it is told is told no more.
  template <class Fn>
  void Notify(Fn fn) const {
    const std::vector<DataLink*> snapshot = links_;
    for (DataLink* link : snapshot)
      if (std::find(links_.begin(), links_.end(), link) != links_.end()) fn(*link);
  }

 private:
  std::vector<DataLink*> links_;
};

// Hears, for as long as it lives, whether the query read its rows anew: a post whose
// AfterPost reopened the query has made its own row current, which must stay current.
class ReopenWatch : private DataLink {
 public:
  explicit ReopenWatch(DataLinks& links) : links_(links) { links_.Add(this); }
  ~ReopenWatch() override { links_.Remove(this); }
  ReopenWatch(const ReopenWatch&) = delete;
  ReopenWatch& operator=(const ReopenWatch&) = delete;
  bool Reopened() const { return reopened_; }

 private:
  void DataSetOpened() override { reopened_ = true; }
  DataLinks& links_;
  bool reopened_ = false;
};

}  // namespace mirolet::data
