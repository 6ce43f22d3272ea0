// What the run's routines do that the target must be told: the functions
// that change data (data_access.cpp) and the cursors a COMMIT may meet open
// (cursor_holds.cpp). Both read the whole rewritten tree; they share one
// walk (shared_walk.h), each with a collector of its own, over each unit as
// soon as the rewriting has left it (its nodes are still at hand then), and
// settle what they found once every unit is done, in that order. The LOBs
// of rows written through a locator are told from statements the rewriting
// meets (lob_row_writes.cpp), and the calls in SQL of functions that may
// end with NO_DATA_FOUND follow from what data access found
// (no_data_found_calls.cpp); both are settled after them, and so are the
// handlers whose SQLCODE may be that of a user-defined exception a called
// routine raises (user_exception_calls.cpp).
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast_walk.h"
#include "name_keys.h"
#include "rewrite_internal.h"

// The routine a node stands in, else the outermost block or package around
// it: the scope whose statements one collector's facts belong to, each
// top-level unit its own.
inline const astNode* routineOrOutermostUnit(const astNode* from) {
  const astNode* found = nullptr;
  for (const astNode* n = from; n; n = n->parent) {
    if (isRoutine(n)) return n;
    if (isEnclosingUnit(n)) found = n;
  }
  return found;
}

// Functions that change data get MODIFIES SQL DATA, and so do their
// published heads; their calls other than as the whole value of an
// assignment are recorded.
class DataAccess {
 public:
  // A token that calls a function of the run (a word before "("), with the
  // index of the function's name.
  struct Call {
    astNodeToken* token;
    int name;
  };
  explicit DataAccess(const TransformState* state);
  void enter(astNode* node);
  void leave(astNode* node);
  void token(astNodeToken* token, astNode* next);
  void settle(TransformState* state);
  // The calls of the run's functions, in walk order.
  const std::vector<Call>& calls() const { return calls_; }

 private:
  struct Function {
    astNodeCreateFunc* node;
    int name;  // index of its name
    bool modifies = false;
    std::vector<int> uses;  // names of the run's functions its body uses
  };
  void note(astNodeToken* token, astNode* next, bool mayCall);
  astNode* root_;
  std::vector<Function> functions_;
  FoldedIndex names_;
  std::unordered_map<const astNode*, int> functionOf_;
  const astNode* pendingBody_ = nullptr;  // the body of the function entered
  int pending_ = -1;
  const astNode* currentBody_ = nullptr;  // the body the walk is in
  int current_ = -1;
  std::vector<Call> calls_;
};

// Cursors a COMMIT may meet open are WITH HOLD; a ROLLBACK inside a loop
// over an open cursor is recorded.
class CursorHolds {
 public:
  void enter(astNode* node);
  void leave(astNode* node);
  void token(astNodeToken* token, astNode* next);
  void settle(TransformState* state);

 private:
  struct Routine {
    const astNode* node;
    int outer = -1;  // the routine whose body holds this one
  };
  struct Frame {
    const astNode* routine;
    const astNode* body;
    int index;
    bool inBody;
  };
  struct Scope {
    const astNode* node;
    int firstEvent;
    bool wanted;  // a cursor asks about it
  };
  struct Loop {
    int outer;     // the loop around it that FETCHes if it does
    bool fetches;
  };
  struct OpenLoop {
    int slot;  // its place in loops_, -1 for a FOR over a cursor
  };
  // An event: a COMMIT (name null) or a name used, with the routine whose
  // body the walk was in (-1: none).
  struct Event {
    const char* name;
    int routine;
  };
  void want(const astNode* scope);
  void markFetching();
  std::vector<Routine> routines_;
  std::unordered_map<const astNode*, int> routineOf_;
  std::vector<Frame> frames_;
  int innermostBody_ = -1;
  std::vector<Scope> scopes_;
  std::vector<Event> events_;
  std::unordered_map<const astNode*, std::pair<int, int>> spans_;  // wanted scopes' events
  std::vector<Loop> loops_;
  std::vector<OpenLoop> openLoops_;
  int openForLoops_ = 0;
  // Whole ROLLBACKs as the walk meets them, with the innermost loop around
  // each (-2: a FOR over a cursor is around it).
  std::vector<std::pair<astNode*, int>> rollbacks_;
  std::vector<astNodeCursorDecl*> cursors_;
  std::vector<astNodeFor*> queryLoops_;
  std::vector<std::pair<astNodeOpen*, const astNode*>> opens_;  // with the scope each asks about
  bool anyCommit_ = false;
};

// The run's routines with a body by the last part of their name: the
// top-level ones and those of package bodies. Made at the first question,
// from the names as written, and shared by the questions of a run.
class RunRoutineTable {
 public:
  explicit RunRoutineTable(const astNode* root) : root_(root) {}
  // The first routine of a name (folded), -1 for none; next() gives the
  // others, in the order of the run.
  int find(std::string_view key);
  int next(int routine) const { return entries_[size_t(routine)].next; }
  astNode* node(int routine) const { return entries_[size_t(routine)].node; }

 private:
  struct Entry {
    std::string_view key;
    uint64_t hash;
    astNode* node;
    int next;
  };
  void make();
  const astNode* root_;
  bool made_ = false;
  std::vector<Entry> entries_;
  std::vector<int> slots_;          // the first routine of each name
  std::deque<std::string> folded_;  // the keys of names not written plain
};

// The routines that calls of the run may reach: the run's routines by
// name, and those a block declares, which hide the others of their name
// inside the block. A walk of a routine's body tells whether it does what a
// question asks and what it calls where that counts; a routine that calls
// one that does it does it as well.
class RunRoutines {
 protected:
  // What a call goes to: the run's routines of a name, or those of a name
  // that a block declares.
  struct Target {
    int first;                            // the first routine of the name in the table
    const astNodeBlock* block = nullptr;  // or the declaring block,
    const astNode* declared = nullptr;    // and the first routine of the name there
    bool reached = false;
    bool does = false;
  };
  struct Routine {
    astNode* node;
    int target;
    bool does = false;
  };
  void start(const TransformState* state, RunRoutineTable* table);
  // The target of a call's name as written, -1 for none.
  int targetOf(const astNodeToken* token);
  // The calls in a list (a word before "(", the name of a CALL) go to
  // found_.
  void noteCalls(astNodeList* list);
  // Whether the walk goes into SQL at a node: a SELECT, a data change, a
  // cursor's query, the query a FOR loop ranges over.
  static bool isSql(const astNode* node) {
    switch (node->kind) {
      case AST_SELECT:
      case AST_SQL_STMT:
      case AST_CURSOR_DECL: return true;
      case AST_LIST: {
        const astNode* owner = node->parent;
        return owner && owner->kind == AST_FOR && nodeAs<const astNodeFor>(owner)->loopType == FOR_SELECT &&
               nodeAs<const astNodeFor>(owner)->expr == node;
      }
      default: return false;
    }
  }
  // Walks a body with enter(node) and leave(node) around each node's
  // children, a stand-in in its node's place, passing over tokens, what
  // lies inside SQL and the routines the body declares (walked where a call
  // reaches them): no question here looks into them. Inside a block that
  // takes what is asked only the block's handlers count.
  template <class Enter, class Leave>
  void walkBody(astNode* node, Enter& enter, Leave& leave) {
    if (!node || node->kind == AST_TOKEN || !(astKindTraits(node->kind) & KIND_WALKED)) return;
    if (node->kind == AST_CREATE_PROCEDURE || node->kind == AST_CREATE_FUNCTION) return;
    if (taking_ && node->kind != AST_HANDLER) return;
    deep_walk_check();
    enter(node);
    if (node->kind == AST_BLOCK && taking_) {
      for (astListCell* c = listCells(nodeAs<astNodeBlock>(node)->exceptions); c; c = c->next)
        walkBody(c->value, enter, leave);
    } else if (node->kind == AST_LIST) {
      if (!isSql(node))
        for (astListCell* c = nodeAs<astNodeList>(node)->head; c; c = c->next) walkBody(c->value, enter, leave);
    } else if (!isSql(node)) {
      astNode* skipped = rewrite::standInOf(node);
      for (const KindChild& child : astWalkChildren(node->kind))
        if (astNode* part = child.get(node); !skipped || part != skipped) walkBody(part, enter, leave);
    }
    leave(node);
  }
  // Walks the routines of the targets in `reach` and of those they call,
  // each once, with walk(routine), which leaves in found_ what the routine
  // calls.
  template <class Walk>
  void walkReached(std::vector<int> reach, Walk walk) {
    std::vector<astNode*> routines;
    while (!reach.empty()) {
      int index = reach.back();
      reach.pop_back();
      if (index < 0 || targets_[size_t(index)].reached) continue;
      targets_[size_t(index)].reached = true;
      routines.clear();
      routinesOf(index, &routines);
      for (astNode* node : routines) {
        int routine = static_cast<int>(routines_.size());
        routines_.push_back({node, index, false});
        found_.clear();
        walk(routines_.back());
        for (int callee : found_) {
          calls_.emplace_back(routine, callee);
          reach.push_back(callee);
        }
      }
    }
  }
  // Whether what is asked spreads to the targets: Target::does.
  void spread();
  // The walk's steps for the blocks and handlers of a body: a block whose
  // handler takes(handler) takes what is asked; the calls of a list outside
  // SQL and outside such a block go to found_.
  template <class Takes>
  void enterScope(astNode* node, Takes takes) {
    if (node->kind == AST_BLOCK) {
      bool taking = false;
      for (astListCell* c = listCells(nodeAs<astNodeBlock>(node)->exceptions); c && !taking; c = c->next)
        taking = c->value && c->value->kind == AST_HANDLER && takes(nodeAs<astNodeHandler>(c->value));
      blocks_.push_back({taking, true});
      taking_ += taking;
    } else if (node->kind == AST_HANDLER && !blocks_.empty()) {
      // The handlers of a block do not take what their own statements raise.
      taking_ -= blocks_.back().takes && blocks_.back().active;
      blocks_.back().active = false;
    } else if (node->kind == AST_LIST && !isSql(node) && !handled()) {
      noteCalls(nodeAs<astNodeList>(node));
    }
  }
  void leaveScope(const astNode* node);
  // Whether a block around the walk takes what is asked.
  bool handled() const { return taking_ > 0; }
  struct Block {
    bool takes;   // a handler of it takes what is asked
    bool active;  // the walk is not in one of its handlers
  };
  std::vector<Block> blocks_;
  int taking_ = 0;  // the blocks that take what is asked, with the walk outside their handlers
  std::vector<int> found_;
  std::vector<Target> targets_;
  std::vector<Routine> routines_;           // as walked
  std::vector<std::pair<int, int>> calls_;  // a routine's index, a target it calls

 private:
  void routinesOf(int target, std::vector<astNode*>* routines);
  RunRoutineTable* table_ = nullptr;
  std::vector<const astNode*> routineBlocks_;             // sorted
  std::unordered_map<int, int> runTargets_;               // by the first routine of the name in the table
  std::unordered_map<const astNode*, int> blockTargets_;  // by Target::declared
  RoutineKey keys_;
  RoutineKey declaredKeys_;
};

// Calls in SQL of the functions that may end with NO_DATA_FOUND, which
// PL/SQL's SQL engine takes as NULL and the target as an error of the
// statement, are recorded (no_data_found_calls.cpp). It reads the calls of
// the run's functions that data access gathered, and only when one stands
// in SQL the bodies of the routines that such a call may reach.
class NoDataFoundCalls : RunRoutines {
 public:
  void settle(TransformState* state, const std::vector<DataAccess::Call>& calls, RunRoutineTable* table);

 private:
  // The handlers the walk is in: one that takes NO_DATA_FOUND, the NOT FOUND
  // handler of a query's guard, or another.
  enum Handler : char { TAKES, GUARD, OTHER };
  void enter(astNode* node);
  void leave(astNode* node);
  bool takes(const astNodeHandler* handler) const;
  void raised();
  void walk(Routine& routine);
  std::string ndfState_;      // NO_DATA_FOUND as a RAISE names it
  bool ndfMapped_ = false;    // a handler names it by that state
  // The walk of one routine's body.
  Routine* current_ = nullptr;
  std::vector<Handler> handlers_;
};

// SQLCODE in an OTHERS handler is 1 in PL/SQL where the error is a
// user-defined exception, which the block's statements may raise through a
// call of a routine of the run that raises one, itself or through its
// calls: such a read is recorded as one after a RAISE of one is
// (user_exception_calls.cpp). The rewriting notes the handlers that read
// SQLCODE with no such RAISE before them, and the RAISEs of user-defined
// exceptions; only the routines that those handlers' blocks may reach are
// walked, each once.
class UserExceptionCalls : RunRoutines {
 public:
  void settle(TransformState* state, RunRoutineTable* table);

 private:
  void enter(astNode* node);
  // Walks a body: raises_ tells whether it raises one, found_ holds what it
  // calls.
  void walk(astNode* body);
  std::vector<const astNode*> userRaises_;  // the RAISEs of user-defined exceptions, sorted
  bool raises_ = false;
};

// A DBMS_LOB routine that writes the LOB of its first argument, a variable
// that RETURNING ... INTO or SELECT ... INTO ... FOR UPDATE of the same
// routine filled, is recorded: the variable holds a row's locator, and
// PL/SQL writes the row's LOB; the target's locators stand for a value,
// never for a column of a row, and only the variable changes
// (lob_row_writes.cpp).
class LobRowWrites {
 public:
  // A statement of a block's statement lists, each met once as the
  // rewriting leaves the block: RETURNING ... INTO, SELECT ... INTO and a
  // call are looked at, any other statement passes.
  void note(astNode* statement);
  void settle(TransformState* state);

 private:
  // A name filled with a row's locator, or a call that writes the LOB of a
  // name, in a routine (or a top-level unit outside routines).
  struct Use {
    const astNode* routine;
    std::string name;              // upper case
    astNodeToken* call = nullptr;  // for a write: the call's name,
    const char* writer = nullptr;  // the routine that writes, as its row names it
    const char* lob = nullptr;     // and the name as written
  };
  void fill(astNode* statement, const astNodeToken* target);
  std::vector<Use> fills_;
  std::vector<Use> writes_;
};

// The collectors and their walk.
class RoutineEffects {
 public:
  explicit RoutineEffects(const TransformState* state) : access_(state) {}
  // A top-level unit the rewriting is done with.
  void collect(astNode* unit);
  // The statements the rewriting meets block by block.
  LobRowWrites& lobRows() { return lobRows_; }
  void settle(TransformState* state);

 private:
  DataAccess access_;
  CursorHolds holds_;
  LobRowWrites lobRows_;
  NoDataFoundCalls noDataFound_;
  UserExceptionCalls userExceptions_;
};
