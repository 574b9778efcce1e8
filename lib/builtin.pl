% builtin.pl: the builtin predicates written in Prolog. Start-up loads them as system
% clauses of module public, so every module sees them; names that begin with "$" are
% internal helpers that the predicate enumeration hides. Clause order is part of the
% behaviour (first answers, cuts, listing): keep it. Disjunctions in a body are cut
% transparent, so a cut inside one cuts the clause that contains it.

% ---- unification and its negation ----

% =/2: unifies its two arguments.
X = X.

% \=/2, /=/2: succeed when the two terms do not unify; no binding survives.
% Called by user programs; /=/2 is the same test under a second name.
X \= Y :-
    X = Y,
    !,
    fail.
_ \= _.

X /= Y :-
    X = Y,
    !,
    fail.
_ /= _.

% ---- meta-call under a quantifier ----

% ^/2: V^G calls G and ignores V; G's choice points remain. Called by user programs.
_ ^ G :-
    call(G).

% ---- catch and throw ----

% catch/2: runs Goal inside the catch frame of '$catch'/3 and commits to its first
% solution. The second clause is reached when Goal fails, or when a throw chooses this
% catch and fails into its choice point: Tag takes the ball from the global value
% '$catch', which then holds '$end_' again, so a plain failure of Goal fails catch/2.
% Called by user programs.
catch(Tag, Goal) :-
    '$catch'('$catch', Tag, Goal),
    !.
catch(Tag, _) :-
    getval('$catch', Tag),
    setval('$catch', '$end_'),
    Tag \= '$end_'.

% throw/1: stores Ball and fails into the innermost catch whose tag has Ball's principal
% name. With none it succeeds and takes the ball back, so that it cannot reach a later
% catch. Called by user programs.
throw(Ball) :-
    setval('$catch', Ball),
    '$throw'(Ball),
    setval('$catch', '$end_').

% ---- univ ----

% =../2: T =.. [F|As] takes a term apart or builds one; one solution. Called by user
% programs and merge_vars/3. A partial list leaves the arity unbound, so functor/3
% takes it from T, or raises its error when T is unbound too.
T =.. L :-
    var(T),
    '$univ_refused'(L),
    !,
    signal_error(2, 0, T =.. L).
T =.. [F|As] :-
    (   length(As, N)
    ;   true
    ),
    functor(T, F, N),
    '$ap'(T, N, 0, As),
    !.

% '$univ_refused'/1: L, given for an unbound term, is a list that builds none: an
% unbound list, a partial list of arguments, or a name that cannot head them. Reported
% as functor/3 reports it. Called by =../2.
'$univ_refused'(L) :-
    var(L),
    !.
'$univ_refused'([F|As]) :-
    \+ (   '$arguments'(As, 0, N),
            (   N =:= 0
            ->  nonvar(F)
            ;   atom(F)
            )
        ).

% '$arguments'(As, I, N): As is a proper list of N - I elements. Called by
% '$univ_refused'/1.
'$arguments'(As, N, N) :-
    As == [],
    !.
'$arguments'(As, I, N) :-
    nonvar(As),
    As = [_|Rest],
    I1 is I + 1,
    '$arguments'(Rest, I1, N).

% '$ap'/4: '$ap'(T, N, I, As) unifies As with the arguments of T after the I-th and
% then N with their count. Called by =../2.
'$ap'(T, N, I, [A|Rest]) :-
    I1 is I + 1,
    arg(I1, T, A),
    '$ap'(T, N, I1, Rest).
'$ap'(_, N, N, []).

% ---- integer ranges ----

% '$fr'/4: '$fr'(X, Low, High, Step) gives X = Low, Low+Step, ... while not above High,
% in that order on backtracking. Called by the library.
'$fr'(X, Low, High, _) :-
    X is Low,
    X =< High.
'$fr'(X, Low, High, Step) :-
    V is Low + Step,
    V =< High,
    '$fr'(X, V, High, Step).

% ---- list utilities ----

% '$me'/2: list membership, every match on backtracking. Called by the library.
'$me'(X, [X|_]).
'$me'(X, [_|T]) :-
    '$me'(X, T).

% '$ca'/3: append, every split on backtracking. Called by the library and by
% merge_vars/3.
'$ca'([], B, B).
'$ca'([H|T], B, [H|R]) :-
    '$ca'(T, B, R).

% '$ct'/3: determinate append: the first list is taken as long as the third allows.
% Called by the library.
'$ct'([H|T], B, [H|R]) :-
    !,
    '$ct'(T, B, R).
'$ct'([], B, B).

% '$cb'/3: '$cb'(A, B, C) joins two names or code lists, with a leading ~ or $NAME of
% either expanded, into the code list C. Called by the file-name expansion.
'$cb'(A, B, C) :-
    '$nc'(A, LA),
    '$nc'(B, LB),
    '$ca'(LA, LB, C).

% '$cas'/3: '$cas'(Lists, Tail, C): C is the code lists of Lists one after the other,
% followed by Tail; an empty Lists fails. Called by the command lines of the library.
'$cas'([X], Tail, C) :-
    '$ca'(X, Tail, C),
    !.
'$cas'([X|Xs], Tail, C) :-
    '$cas'(Xs, Tail, R),
    '$ca'(X, R, C),
    !.

% '$fu'/3: functor/3 that fails for an unbound term instead of raising. Called by the
% variable-table merge.
'$fu'(T, _, _) :-
    var(T),
    !,
    fail.
'$fu'(T, N, A) :-
    functor(T, N, A).

% ---- sorting ----

% sort/2: sort(L, S): S is the proper list L in the standard order with identical
% elements merged; of two elements equal in the order, a float comes before an integer
% of the same value. An unbound L is taken as []. Called by user programs; the sort
% itself is '$so'/2.
sort(L, S) :-
    '$so'(L, S).

% keysort/2: keysort(L, S): S is the list of pairs L ordered by key; pairs with equal
% keys keep their order in L. Called by user programs; the sort itself is '$su'/2.
keysort(L, S) :-
    '$su'(L, S).

% ---- file-name expansion ----

% fname/2: fname(Spec, Path): Path is the atom of the path that Spec names: an atom, a
% code list or a path term built with ../, ./, ~/, / and the list notation a.b, with a
% leading ~ (HOME) or $NAME (environment) expanded. Called by user programs, seepp/1
% and the module commands.
fname(Spec, Path) :-
    nonvar(Spec),
    '$nb'(Spec, Codes),
    !,
    name(Path, Codes).

% '$nb'/2: a path term to its code list; the list clause has no cut, so a code list,
% whose elements are no names, falls through to '$nc'/2. Called by fname/2 and
% '$nc'/2.
'$nb'(Spec, _) :-
    var(Spec),
    !,
    fail.
'$nb'('../'(X), Codes) :-
    !,
    '$nb'(X, L),
    '$cb'("../", L, Codes).
'$nb'('..', Codes) :-
    !,
    Codes = "..".
'$nb'('/'(X), Codes) :-
    !,
    '$nb'(X, L),
    '$cb'("/", L, Codes).
'$nb'('/', Codes) :-
    !,
    Codes = "/".
'$nb'('./'(X), Codes) :-
    !,
    '$nb'(X, Codes).
'$nb'('.', Codes) :-
    !,
    Codes = ".".
'$nb'([], Codes) :-
    !,
    Codes = [].
'$nb'('~/'(X), Codes) :-
    !,
    '$nb'("~" / X, Codes).
'$nb'(A / B, Codes) :-
    !,
    '$nb'(A, LA),
    '$nb'(B, LB),
    '$cb'(LA, [0'/|LB], Codes).
'$nb'([A|B], Codes) :-
    '$nb'(A, LA),
    '$nb'(B, LB),
    '$cb'(LA, [0'.|LB], Codes).
'$nb'(Spec, Codes) :-
    '$nc'(Spec, Codes).

% '$nc'/2: an atom or code list to a code list, with a leading $NAME (when the variable
% is set and not empty), a lone ~ or a leading ~/ expanded; anything else is kept as
% it is. Called by '$nb'/2, '$cb'/3 and the spelling correction.
'$nc'([], Codes) :-
    !,
    Codes = [].
'$nc'(X, Codes) :-
    atom(X),
    !,
    name(X, L),
    '$nc'(L, Codes).
'$nc'([0'$|R], Codes) :-
    '$nd'(R, Name, Rest),
    getenv(Name, V),
    V \== [],
    !,
    '$nb'(V / Rest, Codes).
'$nc'([0'$|Name], Codes) :-
    getenv(Name, V),
    V \== [],
    !,
    Codes = V.
'$nc'([0'~], Codes) :-
    !,
    getenv('HOME', Codes).
'$nc'([0'~, 0'/], Codes) :-
    !,
    getenv('HOME', H),
    '$ca'(H, "/", Codes).
'$nc'([0'~, 0'/|R], Codes) :-
    !,
    getenv('HOME', H),
    '$ca'(H, [0'/|R], Codes).
'$nc'(X, X).

% '$nd'/3: '$nd'(Codes, Name, Rest) splits Codes at its first slash; fails when there
% is none. Called by '$nc'/2 for $NAME/...
'$nd'([0'/|Rest], Name, R) :-
    !,
    Name = [],
    R = Rest.
'$nd'([C|T], Name, Rest) :-
    !,
    Name = [C|N],
    '$nd'(T, N, Rest).

% ---- directories ----

% dir/3: dir(D, Files, Dirs): Files and Dirs are the names (code lists) of the entries
% of directory D that are no directories and that are, in the order the directory
% gives them; "." and ".." are among Dirs. A directory that cannot be opened is named
% on the current output and dir/3 fails. Called by user programs.
dir(D, Files, Dirs) :-
    '$diropen'(D, 0),
    !,
    '$dirfnames'(Files, Dirs),
    '$dirclose'.
dir(D, _, _) :-
    write(D),
    write(': can''t open'),
    nl,
    fail.

% '$dirfnames'/2, '$dirfnames'/4: the entries of the open directory, from the next one
% on, sorted into Files and Dirs by their type (the type bits of the file mode); the
% empty name ends both lists. Entries that do not fit the lists given make them fail.
% Called by dir/3.
'$dirfnames'(Files, Dirs) :-
    '$dirent'(Name, Mode),
    Type is Mode /\ 61440,
    '$dirfnames'(Type, Name, Files, Dirs).

'$dirfnames'(_, [], [], []) :-
    !.
'$dirfnames'(16384, Name, Files, Dirs) :-
    !,
    Dirs = [Name|Ds],
    '$dirent'(Next, Mode),
    Type is Mode /\ 61440,
    '$dirfnames'(Type, Next, Files, Ds).
'$dirfnames'(Type, Name, [Name|Fs], Dirs) :-
    Type =\= 0,
    !,
    '$dirnext'(Next, T),
    '$dirfnames'(T, Next, Fs, Dirs).

% '$dirnext'/2: the next entry of the open directory and its type. Called by
% '$dirfnames'/4.
'$dirnext'(Name, Type) :-
    '$dirent'(Name, Mode),
    Type is Mode /\ 61440.

% '$ifdir'/1, '$ifreg'/1: the type of a directory and of a regular file. Called by the
% library.
'$ifdir'(16384).

'$ifreg'(32768).

% cd/1: the directory D, with ~ and $NAME expanded, becomes the working directory.
% Called by user programs.
cd(D) :-
    fname(D, F),
    chdir(F).

% ---- print depth and call variants ----

% maxnest/2: maxnest(Depth, Marker): the writer writes terms down to Depth levels and
% Marker in place of each deeper subterm. Called by user programs.
maxnest(Depth, Marker) :-
    setmem(25, Depth),
    setmem(26, Marker).

% once/1: the first solution of G only. Called by user programs.
once(G) :-
    call(G),
    !.

% call/2: call(M, G) calls G as a goal of the module named M, whose procedures its
% lookup prefers; fails when there is no such module. Called by user programs.
call(M, G) :-
    '$mn'(M, N),
    '$call'(G, N).

% ---- raising errors from Prolog ----

% signal_error/3, signal_error/2: report an error through the error reporter, with
% the outcome the reporter gives. Called by user programs and the library.
signal_error(Class, Code, Culprit) :-
    '$er'(Class, Code, Culprit).

signal_error(Class, Code) :-
    '$er'(Class, Code, signal_error(Class, Code)).

% ---- switches ----

% on_interrupt/1: G becomes the goal run on an interrupt. Called by user programs.
on_interrupt(G) :-
    setmem(51, G).

% unknown/1: sets the policy for calls of undefined predicates; only insert, break and
% fail are accepted, anything else fails and leaves the policy. Called by user
% programs.
unknown(X) :-
    (   X == insert
    ;   X == break
    ;   X == fail
    ),
    !,
    setmem(21, X).

% ---- declarations ----

% mode/1: passes each mode declaration of a conjunction on to the mode layer. Called
% by user programs and declarations in consulted files. An unbound Spec goes to the
% mode layer, which reports it, instead of being taken for a conjunction.
mode(Spec) :-
    nonvar(Spec),
    Spec = (A, B),
    !,
    mode(A),
    mode(B).
mode(Spec) :-
    '$mode'(Spec).

% public/1: makes each predicate of a conjunction of Name/Arity or heads public. Called
% by user programs and declarations. An unbound Spec goes to functor/3, which reports
% it, instead of being taken for a conjunction.
public(Spec) :-
    nonvar(Spec),
    Spec = (A, B),
    !,
    public(A),
    public(B).
public(Spec) :-
    nonvar(Spec),
    Spec = Name / Arity,
    !,
    '$mp'(Name, Arity).
public(Spec) :-
    functor(Spec, Name, Arity),
    '$mp'(Name, Arity).

% localize/1: makes the predicate of the head Spec local to its module. Called by user
% programs and declarations.
localize(Spec) :-
    functor(Spec, Name, Arity),
    '$ml'(Name, Arity).

% ---- term replacement ----

% replace_term/4: replace_term(Term, Old, New, Result): Result is Term with every
% subterm identical to Old replaced by New and, when Old and New are atoms, every
% compound named Old renamed New. Called by user programs.
replace_term(Term, Old, New, New) :-
    Term == Old,
    !.
replace_term(Term, Old, New, Result) :-
    nonvar(Term),
    nonvar(Old),
    atom(New),
    functor(Term, Old, N),
    N > 0,
    !,
    functor(Result, New, N),
    '$ra'(Term, N, Old, New, Result).
replace_term(Term, Old, New, Result) :-
    nonvar(Term),
    functor(Term, F, N),
    N > 0,
    !,
    functor(Result, F, N),
    '$ra'(Term, N, Old, New, Result).
replace_term(Term, _, _, Term).

% '$ra'/5: the argument loop of replace_term/4, from argument I down to 1.
'$ra'(Term, I, Old, New, Result) :-
    I > 0,
    !,
    arg(I, Term, X),
    arg(I, Result, Y),
    replace_term(X, Old, New, Y),
    I1 is I - 1,
    '$ra'(Term, I1, Old, New, Result).
'$ra'(_, 0, _, _, _).

% ---- variable-name tables ----

% merge_vars/2, merge_vars/3: in the tables '$uv'(Var1, Name1, ...) that the reader
% gives, unify the variables of equal names of A with those of B; merge_vars/3 also
% joins the two tables into C. Called by user programs that read terms with names.
merge_vars(A, B) :-
    '$dk'(A, B, 1).

merge_vars(A, B, C) :-
    '$dk'(A, B, 1),
    A =.. LA,
    B =.. [_|LB],
    '$ca'(LA, LB, LC),
    C =.. LC,
    !.

% '$dk'/3: '$dk'(A, B, N) merges the pairs of table A from argument N on; an unbound
% or atomic A, or no pair at N, ends the loop with success. Called by merge_vars/2,3.
'$dk'(A, B, N) :-
    (   '$fu'(A, _, Ar),
        arg(N, A, V),
        N1 is N + 1,
        arg(N1, A, Nm),
        '$dl'(V, Nm, B, 1),
        N2 is N + 2,
        (   N2 >= Ar
        ->  true
        ;   '$dk'(A, B, N2)
        ),
        !
    ;   true
    ).

% '$dl'/4: '$dl'(V, Name, B, M) unifies V with the variable of the first pair of table
% B from argument M on that has the name Name; no match, or values that do not unify,
% leave everything as it was. Called by '$dk'/3.
'$dl'(V, Name, B, M) :-
    (   '$fu'(B, _, Ar),
        arg(M, B, BV),
        M1 is M + 1,
        arg(M1, B, BN),
        (   BN == Name
        ->  BV = V
        ;   M2 is M + 2,
            (   M2 >= Ar
            ->  true
            ;   '$dl'(V, Name, B, M2)
            )
        ),
        !
    ;   true
    ).

% ---- stream switches ----

% see/1, seepipe/1, seeing/1, tell/1, tellpipe/1, telling/1: the one-argument forms of
% the stream switches, for files and for pipes from or to a command. Called by user
% programs.
see(F) :-
    see(F, []).

seepipe(C) :-
    see([], C).

seeing(F) :-
    seeing(F, _).

tell(F) :-
    tell(F, []).

tellpipe(C) :-
    tell([], C).

telling(F) :-
    telling(F, _).

% seepp/1: current input from the preprocessor run on the file F; '$envname'/2 gives
% the command's path as an atom. Called by user programs and the C-interface compiler.
seepp(F) :-
    fname(F, F1),
    '$envname'(ppp, C),
    see(F1, C).

% ---- reading and writing terms ----

% read/1, ttyread/1: a term from the current input or from user input, its variable
% names dropped. Called by user programs.
read(T) :-
    read(T, _).

ttyread(T) :-
    ttyread(T, _).

% write/2, writeq/2: write T with its variables shown by the names of the table V; the
% failure after the write undoes the names' bindings. Called by user programs.
write(T, V) :-
    '$uv'(V),
    write(T),
    fail.
write(_, _).

writeq(T, V) :-
    '$uv'(V),
    writeq(T),
    fail.
writeq(_, _).

% write0/1: writeq/1 with every operator term in functional notation; the writer style
% is restored whether or not the write succeeds. Called by the collection dump.
write0(T) :-
    getmem(29, S),
    setmem(29, (-)),
    (   writeq(T)
    ->  setmem(29, S)
    ;   setmem(29, S),
        fail
    ).

% ---- character classes ----

% is_nl/1, is_eof/1, is_nleof/1: the line end (10), the end of file (0) and either;
% they only unify. Called by the line readers and user programs.
is_nl(10).

is_eof(0).

is_nleof(10) :-
    !.
is_nleof(0).

% is_lower/1, is_upper/1, is_numeric/1, is_white/1: letter, digit and blank classes of
% a code, full-width codes taken as their single-byte characters. Called by user
% programs.
is_lower(C) :-
    X is toascii(C),
    97 =< X,
    X =< 122.

is_upper(C) :-
    X is toascii(C),
    65 =< X,
    X =< 90.

is_numeric(C) :-
    X is toascii(C),
    48 =< X,
    X =< 57.

is_white(C) :-
    toascii(C) =< 32.

% is_hiragana/1, is_katakana/1, is_kanji/1: the kana rows and the kanji rows of the
% double-byte character set, by code. Called by user programs.
is_hiragana(C) :-
    1401 =< C,
    C =< 1483.

is_katakana(C) :-
    1501 =< C,
    C =< 1586.

is_kanji(C) :-
    2601 =< C,
    C =< 9404.

% ---- lines ----

% ttygetln/1, ttygetln/2: a line of user input as a code list without its line end;
% ttygetln/2 takes the first code as already read. Called by user programs.
ttygetln(L) :-
    ttyget0(C),
    ttygetln(C, L).

ttygetln(C, [C|T]) :-
    \+ is_nleof(C),
    !,
    ttygetln(T).
ttygetln(_, []).

% ttyputln/1: writes a code list and a line end to user output. Called by user
% programs.
ttyputln([C|T]) :-
    !,
    ttyput(C),
    ttyputln(T).
ttyputln([]) :-
    ttynl.

% getln/1, getln/2: as ttygetln/1,2 on the current input. Called by user programs.
getln(L) :-
    get0(C),
    getln(C, L).

getln(C, [C|T]) :-
    \+ is_nleof(C),
    !,
    getln(T).
getln(_, []).

% putln/1: as ttyputln/1 on the current output. Called by user programs.
putln([C|T]) :-
    !,
    put(C),
    putln(T).
putln([]) :-
    nl.
