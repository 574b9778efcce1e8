% atoms.pl: term-type, copy and text predicates of the library of builtins, loaded
% with builtin.pl as system clauses of module public. A string is a proper list of
% 16-bit character codes; every conversion between atoms or numbers and strings goes
% through name/2 or encode/2, so these predicates take over their errors. An error a
% predicate finds itself is reported as (6, 0), invalid argument, with the goal as the
% culprit; it is reported only when name/2 or encode/2 has not already reported the
% same call, so that one bad call gives one report.

% ---- term type, copy and groundness ----

% compound/1: X is neither unbound nor atomic. Called by user programs.
compound(X) :-
    nonvar(X),
    \+ atomic(X).

% copy_term/2: Y is a copy of X with fresh variables, made through the global value
% '$cp', which holds [] again afterwards whether or not Y matches. Called by user
% programs.
copy_term(X, Y) :-
    setval('$cp', X),
    getval('$cp', Z),
    setval('$cp', []),
    Y = Z.

% ground/1: X holds no unbound variable: its copy is then identical to it. Called by
% user programs.
ground(X) :-
    setval('$cp', X),
    getval('$cp', Y),
    setval('$cp', []),
    X == Y.

% ---- atoms ----

% atom_length/2: N is the number of characters of the name of A; an A that has no name
% is reported, and a report that lets the run go on succeeds once. One clause that
% leaves no alternative: the compiled predicate is determinate. Called by user programs.
atom_length(A, N) :-
    (   atomic(A)
    ->  name(A, L),
        length(L, N)
    ;   signal_error(6, 2, atom_length(A, N)),
        !
    ).

% atom_concat/3: C is the atom of A's text followed by B's: two atoms are joined at
% once; otherwise every split of the atom C, from the empty prefix to the empty suffix,
% whose parts agree with A and B. Called by user programs.
atom_concat(A, B, C) :-
    atom(A),
    atom(B),
    !,
    name(A, LA),
    name(B, LB),
    '$ct'(LA, LB, L),
    name(X, L),
    C = X.
atom_concat(A, B, C) :-
    atom(C),
    !,
    name(C, L),
    '$ca'(LA, LB, L),
    name(A, LA),
    name(B, LB).
atom_concat(A, B, C) :-
    signal_error(6, 0, atom_concat(A, B, C)).

% sub_atom/5: Sub is a part of the atom At with B characters before it, L in it and A
% after it; the solutions of sub_string/5 on the codes of At. An At, or a bound Sub,
% that has no name is reported. Called by user programs.
sub_atom(At, B, L, A, Sub) :-
    (   \+ atomic(At)
    ;   compound(Sub)
    ),
    !,
    signal_error(6, 2, sub_atom(At, B, L, A, Sub)).
sub_atom(At, B, L, A, Sub) :-
    var(Sub),
    !,
    name(At, S),
    sub_string(S, B, L, A, X),
    name(Sub, X).
sub_atom(At, B, L, A, Sub) :-
    name(At, S),
    name(Sub, X),
    sub_string(S, B, L, A, X).

% atom_codes/2: L is the code list of the atom A, or A the atom of the codes L. A
% number in A, or a mismatch of two bound arguments, is reported, and so are a compound
% and a list that name/2 would refuse, with the code name/2 gives them. Called by user
% programs, atom_chars/2.
atom_codes(A, L) :-
    var(A),
    '$codes_error'(L, Code),
    !,
    signal_error(6, Code, atom_codes(A, L)).
atom_codes(A, L) :-
    compound(A),
    !,
    signal_error(6, 2, atom_codes(A, L)).
atom_codes(A, L) :-
    name(A, L),
    atom(A),
    !.
atom_codes(A, L) :-
    '$text'(A),
    signal_error(6, 0, atom_codes(A, L)).

% '$codes_error'/2: L is no list of character codes (0 to 65535) that an atom can be
% made of; Code is 0 for its first element that is no code, 2 for an end that is not [].
% Called by atom_codes/2.
'$codes_error'(L, 2) :-
    var(L),
    !.
'$codes_error'([C|_], 0) :-
    \+ '$char_code'(C),
    !.
'$codes_error'([_|L], Code) :-
    !,
    '$codes_error'(L, Code).
'$codes_error'(L, 2) :-
    L \== [].

'$char_code'(C) :-
    integer(C),
    C >= 0,
    C =< 65535.

% '$text'/1: X is an atom or a number, a term whose text name/2 gives without a report
% of its own. Called by atom_codes/2 and char_code/2.
'$text'(X) :-
    atom(X),
    !.
'$text'(X) :-
    number(X).

% char_code/2: X is the code of the one-character atom C. Called by user programs and
% chars_codes/2.
char_code(C, X) :-
    '$char_error'(C, X, Code),
    !,
    signal_error(6, Code, char_code(C, X)).
char_code(C, X) :-
    name(C, [X]),
    !.
char_code(C, X) :-
    '$text'(C),
    signal_error(6, 0, char_code(C, X)).

% number_codes/2: L is the text of the number N, or N the number that the text L
% reads as. Called by user programs and number_chars/2.
number_codes(N, L) :-
    nonvar(L),
    \+ '$code_text'(L),
    !,
    signal_error(6, 0, number_codes(N, L)).
number_codes(N, L) :-
    encode(L, N),
    number(N),
    !.
number_codes(N, L) :-
    '$codes'(L),
    signal_error(6, 0, number_codes(N, L)).

% '$codes'/1: L is unbound or a proper list of integers, a text that encode/2 takes
% without a report of its own. Called by number_codes/2.
'$codes'(L) :-
    var(L),
    !.
'$codes'(L) :-
    length(L, _),
    \+ (   '$me'(X, L),
           \+ integer(X)
       ).

% '$code_text'/1: L is a proper list of integers, a text that encode/2 reads. Called by
% number_codes/2.
'$code_text'(L) :-
    L == [],
    !.
'$code_text'(L) :-
    nonvar(L),
    L = [C|T],
    integer(C),
    '$code_text'(T).

% '$char_error'(C, X, Code): C and X can be no character and its code; Code is the
% error code that name/2 gives them. Called by char_code/2 and '$chars_error'/2.
'$char_error'(C, X, 0) :-
    var(C),
    \+ '$char_code'(X),
    !.
'$char_error'(C, _, 2) :-
    compound(C).

% '$chars_error'(Cs, Code): Cs, given for an unbound atom or number, is no list of
% characters; Code is the error code of its first element that is none, or of an
% unbound tail. A list with another end fails as chars_codes/2 does. Called by
% atom_chars/2 and number_chars/2.
'$chars_error'(Cs, 0) :-
    var(Cs),
    !.
'$chars_error'([C|_], Code) :-
    (   '$char_error'(C, _, Code)
    ->  true
    ;   \+ name(C, [_]),
        Code = 0
    ),
    !.
'$chars_error'([_|Cs], Code) :-
    '$chars_error'(Cs, Code).

% chars_codes/2: the one-character atoms Cs and the codes Xs, element by element.
% Called by atom_chars/2 and number_chars/2.
chars_codes([C|Cs], [X|Xs]) :-
    !,
    char_code(C, X),
    chars_codes(Cs, Xs).
chars_codes([], []).

% atom_chars/2, number_chars/2: atom_codes/2 and number_codes/2 with one-character
% atoms in place of codes. Called by user programs.
atom_chars(A, Cs) :-
    nonvar(A),
    !,
    atom_codes(A, L),
    chars_codes(Cs, L).
atom_chars(A, Cs) :-
    '$chars_error'(Cs, Code),
    !,
    signal_error(6, Code, atom_chars(A, Cs)).
atom_chars(A, Cs) :-
    chars_codes(Cs, L),
    atom_codes(A, L).

number_chars(N, Cs) :-
    nonvar(N),
    !,
    number_codes(N, L),
    chars_codes(Cs, L).
number_chars(N, Cs) :-
    '$chars_error'(Cs, Code),
    !,
    signal_error(6, Code, number_chars(N, Cs)).
number_chars(N, Cs) :-
    chars_codes(Cs, L),
    (   encode(L, N0),
        number(N0)
    ->  N = N0
    ;   signal_error(6, 0, number_chars(N, Cs))
    ).

% ---- substrings ----

% sub_string/5: Sub is a part of the string S with B codes before it, L in it and A
% after it. A bound Sub is searched for from the left; given B and L cut it out;
% otherwise every part, ordered by B and then by L. Bound arguments filter the
% solutions. An S or a bound Sub that is no proper list fails. Called by user programs
% and sub_atom/5.
sub_string(S, B, L, A, Sub) :-
    nonvar(Sub),
    !,
    length(S, N),
    length(Sub, L),
    '$open'(Sub, P),
    '$search'(S, P, 0, B),
    A is N - B - L.
sub_string(S, B, L, A, Sub) :-
    nonvar(B),
    nonvar(L),
    !,
    length(S, N),
    '$head'(S, B, _, R),
    '$head'(R, L, Sub, _),
    A is N - B - L.
sub_string(S, B, L, A, Sub) :-
    length(S, N),
    '$tail'(S, X),
    length(X, M),
    B is N - M,
    '$head'(X, Sub),
    length(Sub, L),
    A is M - L.

% '$tail'/2: the suffixes of a list, longest first, [] last. Called by sub_string/5.
'$tail'(L, L).
'$tail'([_|T], X) :-
    '$tail'(T, X).

% '$head'/2: the prefixes of a list, shortest first. Called by sub_string/5.
'$head'(_, []).
'$head'([X|T], [X|H]) :-
    '$head'(T, H).

% '$head'/4: '$head'(L, N, H, R) splits the first N elements H off L, leaving R; a
% count beyond the length, or a negative one, runs off the end and fails. Called by
% sub_string/5.
'$head'(L, 0, [], L).
'$head'([X|T], N, [X|H], R) :-
    N1 is N - 1,
    '$head'(T, N1, H, R).

% '$open'/2: P is the proper list L with an unbound tail in place of []. Called by
% sub_string/5.
'$open'([X|T], [X|P]) :-
    !,
    '$open'(T, P).
'$open'([], _).

% '$search'/4: '$search'(S, P, I, B) gives, on backtracking, every position B, counted
% from I, at which the open list P matches a suffix of S. Called by sub_string/5.
'$search'(S, S, I, I).
'$search'([_|T], P, I, B) :-
    I1 is I + 1,
    '$search'(T, P, I1, B).
