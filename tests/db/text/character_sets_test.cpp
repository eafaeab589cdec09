// Practice databases made by hand in each character set a practice may have: the grid's model
// shows their text as it is meant, writes typed text in the column's own set (or refuses a
// character the set cannot hold before anything is posted), and the bytes the client library
// reads back are the set's own.
#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "grid/query_model.h"
#include "support/read_committed.h"
#include "support/stored_text.h"
#include "support/test_database.h"

using namespace mirolet;
using mirolet::testing::kReadCommittedByHand;
using mirolet::testing::StoredText;
using mirolet::testing::TestDatabase;

namespace {

// One typed character and the bytes the set stores it as; none when the set has no bytes.
struct Typed {
  QString character;
  std::optional<std::string> bytes;
};

struct SetCase {
  const char* set;     // the database's default character set
  std::string stored;  // a name as the practice product stored it, in the set's bytes
  QString shown;       // that name as it reads
  Typed eAcute, euro, lStroke;
};

void PrintTo(const SetCase& c, std::ostream* os) {
  *os << c.set;
}

class CharacterSets : public ::testing::TestWithParam<SetCase> {
 protected:
  void SetUp() override {
    practice_ = std::make_unique<TestDatabase>("charset", GetParam().set);
    practice_->Execute(
        "create table DIARYTWO (ACCOUNT integer, ACTIVITYID integer not null primary key, "
        "SUBJECT varchar(257))");
    practice_->Execute("insert into DIARYTWO values (1001, 1, '" + GetParam().stored + "')");
    db_ = practice_->Connect();
    transaction_ = std::make_unique<data::Transaction>(*db_, kReadCommittedByHand);
    query_ = std::make_unique<data::Query>(*db_, *transaction_, "PatAppts");
    query_->SetSQL("select ACCOUNT, ACTIVITYID, SUBJECT from DIARYTWO where account = 1001");
    query_->AddField({.name = "ACCOUNT", .type = data::FieldType::Integer});
    query_->AddField({.name = "ACTIVITYID", .type = data::FieldType::Integer, .required = true});
    query_->AddField({.name = "SUBJECT", .size = 257});
    update_.ModifySQL = "update DIARYTWO set SUBJECT = :SUBJECT where ACTIVITYID = :OLD_ACTIVITYID";
    query_->UpdateObject = &update_;
    model_.SetColumns(
        {{.name = "cxGrid1DBTableView1SUBJECT", .fieldName = "SUBJECT", .caption = "Subject"}});
    model_.SetEditable(true);
    model_.SetQuery(query_.get());
    model_.OnError = [this](const std::exception& e) { errors_.push_back(e.what()); };
    Reopen();
  }
  void TearDown() override {
    model_.SetQuery(nullptr);
    query_.reset();
    transaction_.reset();
    db_.reset();
    practice_.reset();
  }

  void Reopen() {
    if (transaction_->InTransaction()) transaction_->Commit();
    transaction_->StartTransaction();
    query_->Open();
  }
  QString Shown() const { return model_.data(model_.index(0, 0)).toString(); }
  std::string Stored() const {
    return StoredText(*practice_, "select SUBJECT from DIARYTWO where ACTIVITYID = 1");
  }
  // Types "x" and the character into the subject as an edit that the grid takes, and posts; a
  // refused post is kept in postRefusals_ and its edit cancelled.
  void Type(const QString& character) {
    model_.setData(model_.index(0, 0), QStringLiteral("x") + character, Qt::EditRole);
    try {
      query_->Post();
    } catch (const std::exception& e) {
      postRefusals_.push_back(e.what());
      query_->Cancel();
    }
    Reopen();
  }

  std::unique_ptr<TestDatabase> practice_;
  std::unique_ptr<data::Database> db_;
  std::unique_ptr<data::Transaction> transaction_;
  std::unique_ptr<data::Query> query_;
  data::UpdateSql update_;
  grid::QueryTableModel model_;
  std::vector<std::string> errors_;
  std::vector<std::string> postRefusals_;
};

// The message a character refused gets.
std::string Refusal(const QString& character) {
  if (character == QStringLiteral("€"))
    return "Field 'SUBJECT': the character '€' (U+20AC) cannot be stored in the database";
  if (character == QStringLiteral("ł"))
    return "Field 'SUBJECT': the character 'ł' (U+0142) cannot be stored in the database";
  return "(no refusal expected for " + character.toStdString() + ")";
}

}  // namespace

TEST_P(CharacterSets, TextReadsAndIsWrittenInTheColumnsOwnSet) {
  const SetCase& c = GetParam();
  EXPECT_EQ(Shown(), c.shown);
  for (const Typed& typed : {c.eAcute, c.euro, c.lStroke}) {
    SCOPED_TRACE(typed.character.toStdString());
    errors_.clear();
    postRefusals_.clear();
    const std::string before = Stored();
    Type(typed.character);
    if (typed.bytes) {
      EXPECT_TRUE(errors_.empty()) << errors_.front();
      EXPECT_TRUE(postRefusals_.empty()) << postRefusals_.front();
      EXPECT_EQ(Stored(), "x" + *typed.bytes);
      EXPECT_EQ(Shown(), QStringLiteral("x") + typed.character);
    } else {
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_EQ(errors_[0], Refusal(typed.character));
      // The row could not be posted with it.
      ASSERT_EQ(postRefusals_.size(), 1u);
      EXPECT_EQ(postRefusals_[0], Refusal(typed.character));
      EXPECT_EQ(Stored(), before) << "nothing was posted";
    }
  }
}

TEST_P(CharacterSets, TextTheUserLeftAsItWasIsWrittenBackByteForByte) {
  // The text shown is given back unchanged, as an editor left without a change does.
  model_.setData(model_.index(0, 0), Shown(), Qt::EditRole);
  EXPECT_EQ(query_->State(), data::DataSetState::Browse) << "nothing to post";
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(Stored(), GetParam().stored);
}

TEST_P(CharacterSets, TextBeyondTheColumnsCharactersIsRefusedNamingTheLimit) {
  // 257 characters fit whatever a character takes in bytes; one more does not.
  const QString fits = QString(256, QChar(0x00E9)) + QLatin1Char('z');
  const QString longer = fits + QLatin1Char('z');
  model_.setData(model_.index(0, 0), longer, Qt::EditRole);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Field 'SUBJECT' holds at most 257 characters; the text has 258");
  // The row keeps the typed text, in editing, and refuses to be posted with it.
  EXPECT_EQ(query_->State(), data::DataSetState::Edit);
  EXPECT_EQ(Shown(), longer);
  EXPECT_THROW(query_->Post(), data::Error);
  EXPECT_EQ(Stored(), GetParam().stored);
  query_->Cancel();
  EXPECT_EQ(Shown(), GetParam().shown);
  Type(fits.mid(1));
  EXPECT_EQ(Shown(), QStringLiteral("x") + fits.mid(1));
}

INSTANTIATE_TEST_SUITE_P(
    Practices, CharacterSets,
    ::testing::Values(SetCase{"UTF8",
                              "Ren\xC3\xA9 \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87 Cr\xC3\xA8me \xC2\xA3",
                              QStringLiteral("René Żółć Crème £"),
                              {QStringLiteral("é"), "\xC3\xA9"},
                              {QStringLiteral("€"), "\xE2\x82\xAC"},
                              {QStringLiteral("ł"), "\xC5\x82"}},
                      SetCase{"WIN1252",
                              "Ren\xE9 Cr\xE8me \xA3 \x80",
                              QStringLiteral("René Crème £ €"),
                              {QStringLiteral("é"), "\xE9"},
                              {QStringLiteral("€"), "\x80"},
                              {QStringLiteral("ł"), std::nullopt}},
                      SetCase{"ISO8859_1",
                              "Ren\xE9 Cr\xE8me \xA3",
                              QStringLiteral("René Crème £"),
                              {QStringLiteral("é"), "\xE9"},
                              {QStringLiteral("€"), std::nullopt},
                              {QStringLiteral("ł"), std::nullopt}},
                      // The practice product's own databases: no set, Windows-1252 bytes.
                      SetCase{"NONE",
                              "Ren\xE9 Cr\xE8me \xA3 \x80 \x81",
                              QStringLiteral("René Crème £ € \u0081"),
                              {QStringLiteral("é"), "\xE9"},
                              {QStringLiteral("€"), "\x80"},
                              {QStringLiteral("ł"), std::nullopt}},
                      SetCase{"WIN1250",
                              "\xAF\xF3\xB3\xE6 Ren\xE9",
                              QStringLiteral("Żółć René"),
                              {QStringLiteral("é"), "\xE9"},
                              {QStringLiteral("€"), "\x80"},
                              {QStringLiteral("ł"), "\xB3"}}),
    [](const auto& info) { return std::string(info.param.set); });
