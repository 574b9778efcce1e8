% prolog.boot: the Prolog-level part of orv that the engine reads at start: repeat, the
% control constructs, initialisation, the toplevel with its history, the error reporter,
% the directive runner, the consult and reconsult drivers and the predicates that the
% compiler and the development environment call. Every term is stored as a system
% clause; nothing runs while the file is read, so only the predefined operators may be
% used here.

% ---- repeat ----

% repeat/0: the loader links this clause to itself: repeat succeeds on every backtrack.
repeat.

% ---- control constructs ----

% ','/2, ';'/2, '->'/2, '\+'/1, not/1: called as goals. "$" makes the construct's own
% frame transparent to cut, so a cut in a branch cuts the clause that holds the
% construct; a cut before "$" is local. Symbol atoms followed by "(" read as prefix
% operators, so the heads quote their names.
','(A, B) :-
    $,
    A,
    B.

';'(X, E) :-
    nonvar(X),
    X = (C -> T),
    !,
    $,
    '$ite'(C, T, E).
';'(A, _) :-
    $,
    A.
';'(_, B) :-
    $,
    B.

% '$ite'(Cond, Then, Else): if-then-else, for ';'/2.
'$ite'(C, T, _) :-
    call(C),
    !,
    $,
    T.
'$ite'(_, _, E) :-
    $,
    E.

'->'(C, T) :-
    call(C),
    !,
    $,
    T.

'\\+'(G) :-
    call(G),
    !,
    fail.
'\\+'(_).

not(G) :-
    call(G),
    !,
    fail.
not(_).

% ---- start-up ----

% '$init'/0: run once by start-up, after the builtins and the streams are set up. The
% first $version/2 registers the compiler module, whose protected-module table comes
% last (a start-up without the compiler has none). After a memory image is restored
% the collections are the image's own.
'$init' :-
    '$version'('1.0', _),
    setval('$ii', 0),
    setmem(21, error),
    (   '$cisi'('$sz')
    ->  true
    ;   '$collections'
    ),
    '$protected_modules'.

'$protected_modules' :-
    '$pred'('$init_protected_module', _, _, _, _, _),
    !,
    '$init_protected_module'.
'$protected_modules'.

% '$collections'/0: the kinds of collection by name, the end position of lists, the
% class of the collection database's handles, and the instance '$sz' whose slot 1 holds
% the solution stack of findall/3, bagof/3 and setof/3 (slots 2 and 3 are for the
% compiler and the reconsult handlers).
'$collections' :-
    setval('b$list', 1),
    setval('b$array', 2),
    setval('b$hash1', 3),
    setval('b$hash2', 4),
    setval('b$tree1', 5),
    setval('b$tree2', 6),
    setval('b$db1', 7),
    setval('b$db2', 8),
    setval(list_last, 2),
    setval('$db_skel', db_skel(_)),
    setval('$szk', sz(_, _, _, _)),
    '$ccnew'('$sz', '$szk', '$szk'),
    '$cbnew'('$sz', 1, 62, 'b$list').

% '$solutions'/0: an empty solution stack, made again after an abort, which leaves the
% stack as the abandoned calls filled it. Inside a break the calls of the level below
% are still running, and their stack is kept.
'$solutions' :-
    '$nn'(0),
    !,
    '$szr',
    '$cbfree'('$sz', 1),
    '$cbnew'('$sz', 1, 62, 'b$list').
'$solutions'.

% ---- the toplevel ----

% '$root'/0: reads and answers queries until the end of user input. The start goal of
% the program, run again after every abort, and nested by break/0.
'$root' :-
    '$solutions',
    repeat,
    '$prompt',
    ttyread(G, V),
    '$query'(G, V),
    !.

% '$prompt'/0: "?- ", preceded by the break level inside a break.
'$prompt' :-
    '$nn'(1),
    !,
    display('[1] '),
    '$pm'('?- ').
'$prompt' :-
    '$pm'('?- ').

% '$pm'(Prompt): writes the prompt of a query; the development environment calls it too.
'$pm'(P) :-
    display(P),
    ttyflush.

% '$query'(Goal, Names): at the end of input the toplevel ends; any other query is
% recorded, answered, and fails back into repeat for the next one.
'$query'(end_of_file, _) :-
    !,
    ttynl.
'$query'(G, V) :-
    '$sh'(G, V),
    '$answer'(G, V),
    fail.

% '$answer'(Goal, Names): a query ;N runs query N of the history again; any other is
% run and its answers shown, "yes" once the user takes one, "no" when there is none.
% Answers and verdicts go to the user's terminal whatever the current output is.
'$answer'(G, V) :-
    functor(G, ';', 1),
    !,
    (   '$hr'(G, _, V)
    ->  true
    ;   arg(1, G, N),
        '$errtext'("*** No query "),
        disp_error(N),
        '$errtext'(" in the history"),
        '$errtext'([10]),
        '$verdict'(no, none)
    ).
'$answer'(G, V) :-
    '$ttypos'(L, C),
    '$answer'(G, V, L - C).

% '$answer'(Goal, Names, Start): Start is where the terminal's cursor was before the
% goal ran. The count of choice points before and after the goal tells whether it has
% alternatives left; only then does the user get asked for more.
'$answer'(G, V, P) :-
    '$choices'(N0),
    call(G),
    '$choices'(N),
    '$bindings'(V, N > N0, P),
    !,
    '$verdict'(yes, P).
'$answer'(_, _, P) :-
    '$verdict'(no, P).

% '$verdict'(Word, Start): yes or no on a line of its own, unless nothing has moved the
% cursor since Start (a query that wrote nothing answers on the prompt's line).
'$verdict'(W, P) :-
    '$fresh'(P),
    display(W),
    ttynl.

% '$fresh'(Start): ends the terminal's line when it is open and has been written on
% since Start. A reply typed at a terminal has ended the line already (its echo did).
'$fresh'(P) :-
    '$ttypos'(L, C),
    (   C =:= 0
    ->  true
    ;   P == L - C
    ->  true
    ;   ttynl
    ).

% '$bindings'(Names, More, Start): shows Name = Value for the named variables of the
% query and, when More holds, asks whether to look for another answer; fails when the
% user types ";".
'$bindings'('$uv', _, _) :-
    !.
'$bindings'(T, M, P) :-
    T =.. [_|L],
    '$named'(L, S),
    (   S == []
    ->  true
    ;   '$fresh'(P),
        '$to_user'('$show'(S)),
        (   call(M)
        ->  '$more'(P)
        ;   true
        )
    ).

% '$named'(Pairs, Shown): the Name = Value terms of the variables whose names do not
% begin with "_".
'$named'([], []).
'$named'([V, N|L], S) :-
    encode(C, N),
    (   C = [95|_]
    ->  S = S1
    ;   S = [N = V|S1]
    ),
    '$named'(L, S1).

% '$show'(Shown): one binding per line, the last without a line feed.
'$show'([N = V]) :-
    !,
    write(N),
    display(' = '),
    writeq(V).
'$show'([N = V|S]) :-
    write(N),
    display(' = '),
    writeq(V),
    ttynl,
    '$show'(S).

% '$to_user'(Goal): runs a deterministic writing goal with user output as the current
% output, then selects the output that was current before.
'$to_user'(G) :-
    telling(F, C),
    tell(user, []),
    (   call(G)
    ->  tell(F, C)
    ;   tell(F, C),
        fail
    ).

% '$more'(Start): reads the user's reply: ";" asks for the next answer (fails), anything
% else (a line feed, the end of input) takes this one. The next answer starts a line
% of its own also when the reply was not echoed.
'$more'(P) :-
    display(' '),
    ttyflush,
    ttyget0(C),
    '$reply'(C, P).

'$reply'(59, P) :-
    !,
    ttyskip(10),
    '$fresh'(P),
    fail.
'$reply'(10, _) :-
    !.
'$reply'(0, _) :-
    !.
'$reply'(_, _) :-
    ttyskip(10).

% ---- history ----

% '$sh'(Goal, Names): records a query with its number (the global value '$ii') before it
% runs; a history recall is not recorded again, nor is any query while the heap is
% nearly full, so that the query (an abolish, say) can still run, nor one of more
% variables (a pair each in the reader's table of names) than a stored clause holds.
% The development environment calls it.
'$sh'(G, _) :-
    functor(G, ';', 1),
    !.
'$sh'(_, V) :-
    functor(V, _, A),
    A > 16384,
    !.
'$sh'(_, _) :-
    statistics(H, _, _, _, _, _, _),
    H < 4096,
    !.
'$sh'(G, V) :-
    getval('$ii', N),
    N1 is N + 1,
    setval('$ii', N1),
    assertz('$history'(N1, G, V)).

% '$hr'(;(N), _, Names): runs query N of the history again, showing it first; fails
% when there is no such query.
'$hr'(H, _, _) :-
    arg(1, H, N),
    integer(N),
    '$recorded'(N, G, V),
    !,
    '$to_user'(writeq(G, V)),
    ttynl,
    '$answer'(G, V).

% '$gh'(Last, Goal, Names, N): the queries of the history, one per solution; none
% before the first query has been recorded.
'$gh'(_, G, V, N) :-
    '$recorded'(N, G, V).

% '$recorded'(N, Goal, Names): query N of the history. The history's predicate exists
% once the first query has been recorded.
'$recorded'(N, G, V) :-
    getval('$ii', I),
    I > 0,
    '$history'(N, G, V).

% ---- errors ----

% '$er'(Class, Code, Culprit): the error reporter, run by the engine when a builtin
% raises an error: shows the class text, the detail and the culprit on user error, then
% fails, so that the computation fails from the point of the error.
% A call of a predicate that does not exist first gets the spelling correction: the
% predicate of the same arity whose name the user accepts is called in its place, with
% the call's own arguments, and the computation goes on with it.
'$er'(7, K, G) :-
    K =\= 0,
    nonvar(G),
    functor(G, N, A),
    '$pspell'(N, N1, H),
    functor(H, N1, A),
    !,
    G =.. [_|Args],
    G1 =.. [N1|Args],
    '$ercall'(G1).
'$er'(C, K, G) :-
    '$get_note'(C, K, M, D),
    '$errtext'("*** "),
    '$errtext'(M),
    '$errdetail'(D),
    '$errculprit'(G),
    '$errtext'([10]),
    fail.

% '$errdetail'(Detail): the detail after the class text; details that begin with a
% blank bring their own separator.
'$errdetail'([]) :-
    !.
'$errdetail'([32|D]) :-
    !,
    '$errtext'([32|D]).
'$errdetail'(D) :-
    '$errtext'(": "),
    '$errtext'(D).

% '$errculprit'(Goal): the goal that raised the error, when there is one.
'$errculprit'(G) :-
    var(G),
    !.
'$errculprit'(G) :-
    '$errtext'(" in "),
    disp_error(G).

% '$errtext'(Codes): a text on user error.
'$errtext'([]) :-
    !.
'$errtext'(T) :-
    name(A, T),
    atom(A),
    !,
    disp_error(A).
'$errtext'(T) :-
    disp_error(T).

% ---- directives, consult and reconsult ----

% '$ex'((:- Directive), Names): runs a directive that consult or reconsult reads; a
% failing directive is reported and makes the handler fail.
'$ex'((:- D), _) :-
    call(D),
    !.
'$ex'((:- D), _) :-
    '$er'(1, 0, D).

% consult(File), [File|Files]: read the clauses of the files into the program, after the
% clauses their predicates have already.
consult(F) :-
    '$consult'(F).

'.'(F, Fs) :-
    '$consult'(F),
    (   Fs == []
    ->  true
    ;   Fs = [G|Gs],
        '.'(G, Gs)
    ).

% '$$p0reader'(Term, Names): takes each clause that consult or reconsult reads while
% system cell 28 holds '$p0': pass 0 of the compiler, as for compiled.
'$$p0reader'(T, V) :-
    '$p0reader'(T, V).

% reconsult(File), -(File): read the clauses of the file in place of those of the
% predicates it defines. Called by user programs and by the compiler's driver.
reconsult(F) :-
    '$rc'(F, reconsult(F)).

'-'(F) :-
    '$rc'(F, -(F)).

% '$rc'(File, Goal): reconsults the file with an empty seen-set for '$t'/2, then gives
% back the set that was there: a reconsult run by a directive of a file being reconsulted
% leaves the outer file its set, so the outer file's later clauses add to the predicates
% it has met instead of abolishing them again.
'$rc'(F, G) :-
    '$ms'(S),
    '$mx',
    (   '$consult'(F, '$t', G)
    ->  R = true
    ;   R = fail
    ),
    '$mr'(S),
    call(R).

% '$consult'(File): consults the file.
'$consult'(F) :-
    '$consult'(F, '$c', consult(F)).

% '$consult'(File, Handler, Goal): reads the file, or the file with ".pl" added, term by
% term from its beginning, handing each term and its variable names to the handler ('$c'
% or '$t'); the input that was current before is current again afterwards. The file
% belongs to this clause's frame while it is read, so an abort or a throw out of the
% consult closes it. A file that cannot be opened is reported with Goal as the culprit;
% a file that is being consulted already (a consult nested in its own) is reported and
% not read again.
'$consult'(F, H, G) :-
    seeing(F0, C0),
    '$cf'(F, R),
    '$cfile'(R, F, H, G),
    see(F0, C0).

% '$cfile'(Result, File, Handler, Goal): reads the file that '$cf'/2 opened to its end
% and closes it, or reports why it is not read.
'$cfile'(open, _, H, _) :-
    '$cread'(H),
    seen.
'$cfile'(nested, F, _, _) :-
    '$errtext'("*** "),
    disp_error(F),
    '$errtext'(" is being consulted: not read again"),
    '$errtext'([10]).
'$cfile'(none, _, _, G) :-
    '$openerr'(E),
    '$er'(4, E, G).

% '$cread'(Handler): reads to the end of the current input. A term the reader rejects has been
% shown by the reader; its file and line follow. A handler that fails does not stop
% the reading. The end is looked for before each read: once a file has ended, every
% further read fails, so a loop that only stopped at end_of_file would never stop when
% the last clause ends at the very end of the file or does not read.
'$cread'(H) :-
    repeat,
    '$cterm'(H, T),
    T == end_of_file,
    !.

'$cterm'(_, end_of_file) :-
    '$cended',
    !.
'$cterm'(H, T) :-
    read(T, V),
    !,
    (   T == end_of_file
    ->  true
    ;   '$handle'(H, T, V)
    ->  true
    ;   true
    ).
'$cterm'(_, _) :-
    '$fn'(F),
    '$fl'(_, L, _),
    '$errtext'("*** "),
    disp_error(F),
    '$errtext'(", line "),
    disp_error(L),
    '$errtext'([10]).

% '$handle'(Handler, Term, Names): hands one term to the consult or reconsult handler.
'$handle'('$c', T, V) :-
    '$c'(T, V).
'$handle'('$t', T, V) :-
    '$t'(T, V).

% '$cended'/0: the current input has no character left; otherwise the character looked
% at is put back for the reader.
'$cended' :-
    get0(C),
    C =\= 0,
    !,
    unget(C),
    fail.
'$cended'.

% ---- listing ----

% listing/0, listing(Spec): print the clauses of every predicate the enumeration shows,
% or of those that Spec names (Name/Arity, a head, a name, or a list of these), on the
% current output.
listing :-
    '$al'('$ls', _).
listing(S) :-
    '$al'('$ls', S).

% ---- debugging ----

% trace/0: the debugger on, stopping at every leashed port (creeping); notrace/0: on,
% stopping only at spy points (leaping); debug/0 turns it on leaping; nodebug/0 off.
trace :-
    '$dbc'(10).
notrace :-
    '$dbc'(11).
debug :-
    '$dbc'(10),
    '$dbc'(11).
nodebug :-
    '$dbc'(1).

% spy(Spec), nospy(Spec): add or remove spy points; Spec is Name/Arity, a goal, a
% name (arity 0) or a list of these. spy/1 turns the debugger on unless it traces.
% nospy/0 removes every spy point.
spy(S) :-
    '$spyall'(S, spy),
    '$spying'.
nospy(S) :-
    '$spyall'(S, nospy).
nospy :-
    '$nospy'.

'$spyall'(S, _) :-
    var(S),
    !,
    fail.
'$spyall'([], _) :-
    !.
'$spyall'([S|Ss], W) :-
    !,
    '$spyall'(S, W),
    '$spyall'(Ss, W).
'$spyall'(N / A, W) :-
    !,
    atom(N),
    integer(A),
    functor(G, N, A),
    '$spyone'(W, G).
'$spyall'(G, W) :-
    '$spyone'(W, G).

'$spyone'(spy, G) :-
    '$spy'(G).
'$spyone'(nospy, G) :-
    '$nospy'(G).

'$spying' :-
    getmem(19, trace),
    !.
'$spying' :-
    debug.

% leash(Ports): the ports at which the debugger stops: a mask (call 8, exit 4, redo 2,
% fail 1) or a list of port names.
leash(M) :-
    var(M),
    !,
    fail.
leash(M) :-
    integer(M),
    !,
    M >= 0,
    M =< 15,
    setmem(20, M),
    '$dbc'(21).
leash(L) :-
    '$leashbits'(L, 0, M),
    leash(M).

'$leashbits'([], M, M) :-
    !.
'$leashbits'([P|Ps], M0, M) :-
    '$portbit'(P, B),
    !,
    M1 is M0 \/ B,
    '$leashbits'(Ps, M1, M).

'$portbit'(call, 8).
'$portbit'(exit, 4).
'$portbit'(redo, 2).
'$portbit'(fail, 1).

% ---- modules and halting ----

% current_module(Module): the name of every module, one per solution, public first.
current_module(M) :-
    '$module_from'(0, M).

'$module_from'(N, M) :-
    '$cmv'(N, M).
'$module_from'(N, M) :-
    '$cmn'(N, N1),
    '$module_from'(N1, M).

% abolish_module(Module): removes every predicate of the module; succeeds also for a
% name that names no module. The current module stays as it was.
abolish_module(M) :-
    module(C),
    '$am'(M),
    module(C).

% halt/0, halt(Status): end the process at once.
halt :-
    '$halt'(0).
halt(S) :-
    '$halt'(S).
