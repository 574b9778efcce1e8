% prog_same.pl: runs a program consulted, then compiled and loaded, and compares all the
% answers of its queries. same(File, Queries) consults File and collects every answer
% of each query; then compiles File (the listing and the C compiler's messages are
% shown), loads the module of the same name and collects the answers again, once
% compiled for size and once with the option fastcode. The consulted answers are shown,
% one query a line, then "same" when the answers of both compiled runs are their
% variant, or "different" and the compiled answers that differ. same(File, Modules,
% Queries) loads the modules named, for a file that declares several. show/1 and
% variant/2 are those of same_answers.pl, consulted first.
same(F, Qs) :-
    same(F, F, Qs).

same(F, Ms, Qs) :-
    consult(F),
    run(Qs, I),
    compiled(F, Ms, [], Qs, C1),
    compiled(F, Ms, [fastcode], Qs, C2),
    show(I),
    compare_runs(I, [compact - C1, fastcode - C2], S),
    write(S),
    nl.

compiled(F, Ms, O, Qs, C) :-
    compile(F, O),
    load_compiled_modules(Ms),
    run(Qs, C).

% run(Queries, Answers): each query with the list of its answers, the queries copied so
% that every run binds variables of its own.
run(Qs, As) :-
    copy_term(Qs, Q1),
    query_answers(Q1, As).

query_answers([], []).
query_answers([Q|Qs], [Q - A|As]) :-
    findall(Q, Q, A),
    query_answers(Qs, As).

compare_runs(_, [], same).
compare_runs(I, [_ - C|Rs], S) :-
    variant(C, I),
    !,
    compare_runs(I, Rs, S).
compare_runs(_, [O - C|_], different) :-
    write(O), nl,
    show(C).
