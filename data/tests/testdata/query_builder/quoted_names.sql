SELECT O."Order Date", O."Qty/Unit", O.OrderDate
FROM
    Orders O
WHERE
    O."Order Date" > '2020-01-01'
ORDER BY O."Qty/Unit"
