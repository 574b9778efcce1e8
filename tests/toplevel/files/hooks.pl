% hooks.pl: front-end hook predicates that show what the engine hands them. What a hook
% writes itself goes to the terminal.
tavi_putstr(S) :- length(S, N), write(tavi_putstr(N, S)), nl.
tavi_display(T) :- write(tavi_display(T)), nl.
tavi_dynamic_button(S, A) :- name(B, S), write(button(B)), nl, getval(answer, A).
tcl_put(C) :- write(tcl_put(C)), nl.
tcl_putstr(S) :- name(A, S), write(tcl_putstr(A)), nl.
tcl_display(T) :- write(tcl_display(T)), nl.
tcl_eval_string(S, A) :- name(C, S), write(eval(C)), nl, getval(answer, A).

% deep(N): display_ancestors/0 below N calls of itself, which asks its question.
deep(0) :- !, display_ancestors.
deep(N) :- M is N - 1, deep(M), true.

% chars(N, C): N codes C.
chars(0, _) :- !.
chars(N, C) :- put(C), M is N - 1, chars(M, C).
