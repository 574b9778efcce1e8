% spelling.pl: spelling correction of the names of predicates, for the toplevel's
% unknown-predicate path. A typed name is first read as a pattern; when no predicate
% name matches it, the names at a small weighted edit distance are offered, nearest
% first, each with a yes/no/abort question on the terminal. The distance runs from 0 to
% 100; every cost is a weight divided by the two names' length sum plus one (the global
% value '$rl'), and a comparison ends as soon as its cost reaches the limit ('$lm'),
% with that cost as its result. The search runs inside the error reporter, where a
% throw would leave the report's nested run, so a comparison cut short returns its
% cost rather than throw it.

% ---- the search ----

% '$pspell'(Typed, Name, Head): the predicates whose names match Typed read as a
% pattern, or else those of the near name the user accepts: Name and its most general
% Head, every arity on backtracking. Called by the boot file's error reporter.
'$pspell'(T, Name, Head) :-
    '$nc'(T, L),
    current_predicate(N0, _),
    reg_match(N0, L),
    !,
    current_predicate(Name, Head),
    reg_match(Name, L).
'$pspell'(T, Name, Head) :-
    '$spc'(T, Name, current_predicate(Name, _), 30),
    current_predicate(Name, Head).

% '$spc'(Typed, Name, Generator, Limit): offers the names that Generator gives in Name
% whose distance to Typed is below Limit, nearest first and equal distances in the
% standard order; Name is the first the user accepts. Called by '$pspell'/3.
'$spc'(T, Name, G, Lim) :-
    setval('$lm', Lim),
    '$nc'(T, L),
    setof(D - Name, G ^ D ^ (G, '$res'(L, Name, D), D < Lim), S),
    '$me'(_ - Name, S),
    disp_error(Name),
    '$yesno'(' : Do you want this'),
    !.

% ---- the distance ----

% '$res'(TypedCodes, Name, D): D is the distance of Name to the typed codes; at most 1
% when Name matches them read as a pattern. Called by '$spc'/4.
'$res'(L, Name, D) :-
    var(D),
    '$nc'(L, L1),
    '$nc'(Name, L2),
    length(L1, N1),
    length(L2, N2),
    R is N1 + N2 + 1,
    setval('$rl', R),
    '$difx'(L1, L2, X),
    '$dif'(L1, L2, 0, Y),
    D is min(min(100, Y), X),
    !.

% '$difx'(Typed, Candidate, X): 1 when the candidate wholly matches the typed codes
% read as a pattern, else 100. Called by '$res'/3.
'$difx'(L1, L2, 1) :-
    reg_match(L2, L1),
    !.
'$difx'(_, _, 100).

% '$dif'(Typed, Candidate, Cost, D): the greedy comparison from the left: D is Cost plus
% the cost of the rest. The single-code sums are kept as terms and evaluated at the end.
% Called by '$res'/3 and '$dif1'/8.
'$dif'(A, A, C, D) :-
    !,
    D is C.
'$dif'([X|A], [X|B], C, D) :-
    !,
    '$dif'(A, B, C, D).
'$dif'([A1, A2|As], [B1, B2|Bs], C, D) :-
    !,
    '$dif1'(A1, B1, A2, B2, [A2|As], [B2|Bs], C, D).
'$dif'([X], [Y|Ys], C, D) :-
    !,
    '$dif0'(X, Y, Z),
    '$dif'(Ys, [], C + Z, D).
'$dif'([Y|Ys], [X], C, D) :-
    !,
    '$dif0'(Y, X, Z),
    '$dif'(Ys, [], C + Z, D).
'$dif'(A, [], C, D) :-
    !,
    length(A, N),
    D is C + 100 * N / '$rl'.
'$dif'([], B, C, D) :-
    !,
    length(B, N),
    D is C + 100 * N / '$rl'.
'$dif'(_, _, _, 100).

% '$dif0'(X, Y, Z): the cost of a last single code against another. Called by '$dif'/4.
'$dif0'(X, X, 0) :-
    !.
'$dif0'(_, _, Z) :-
    Z is 100 / '$rl'.

% '$dif1'(A1, B1, A2, B2, As2, Bs2, Cost, D): two codes of each name that differ in
% front (As2 and Bs2 are the names from their second codes): a transposed pair, an
% extra code in front of the candidate or of the typed name, or two different codes.
% Called by '$dif'/4.
'$dif1'(A1, B1, B1, A1, [_|As], [_|Bs], C, D) :-
    !,
    C1 is C + 50 / '$rl',
    '$dck'(C1, As, Bs, D).
'$dif1'(A1, _, _, A1, As2, [_|Bs], C, D) :-
    !,
    C1 is C + 100 / '$rl',
    '$dck'(C1, As2, Bs, D).
'$dif1'(_, B1, B1, _, [_|As], Bs2, C, D) :-
    !,
    C1 is C + 100 / '$rl',
    '$dck'(C1, As, Bs2, D).
'$dif1'(_, _, _, _, As2, Bs2, C, D) :-
    C1 is C + 200 / '$rl',
    '$dck'(C1, As2, Bs2, D).

% '$dck'(Cost, Typed, Candidate, D): goes on with the rest of both names while the cost
% is below the limit; otherwise the comparison ends with D = Cost. Called by
% '$dif1'/8.
'$dck'(C, A, B, D) :-
    C < '$lm',
    !,
    '$dif'(A, B, C, D).
'$dck'(C, _, _, C).

% ---- the question ----

% '$yesno'(Message): asks Message with "(y/n/a)?  " on the error output and reads the
% answer line from user input: "y" accepts, "a" aborts, anything else refuses. An empty
% line refuses after one more line has been read and dropped. At the end of input
% (code 0) the question refuses at once rather than read for ever. Called by '$spc'/4.
'$yesno'(M) :-
    disp_error(M),
    disp_error('(y/n/a)?  '),
    ttyget0(C),
    '$yesno_line'(C),
    (   C =:= 97
    ->  abort
    ;   C =:= 121
    ).

% '$yesno_line'(First): drops the rest of the answer line; an empty answer also drops
% the line after it. Called by '$yesno'/1.
'$yesno_line'(0) :-
    !.
'$yesno_line'(_) :-
    repeat,
    ttyget0(C),
    '$yesno_end'(C),
    !.

% '$yesno_end'(Code): a line feed or the end of input.
'$yesno_end'(10).
'$yesno_end'(0).
