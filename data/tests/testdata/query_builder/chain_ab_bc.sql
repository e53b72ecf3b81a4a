SELECT A.id, C.id
FROM
    A A
    INNER JOIN B B ON (A.id=B.a_id)
    INNER JOIN C C ON (B.id=C.b_id)
